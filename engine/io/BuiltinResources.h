// Built-in resources: a read-only folder of the app's data holding text resources, template
// objects and other assets by name (resource "X" is the file "X.json", "X.txt" or "X" as
// written; a template "X" is "X.template.json" or "X.json"; any other asset type "X" plus one
// of its registered endings, or "X" as written).
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"

namespace engine {

class BuiltinResources {
public:
    // The folder every lookup reads from; set once at boot (empty: nothing is found).
    static void setFolder(std::string folder);
    static const std::string& folder();

    // The text of resource `name`, or none (logged as a warning) when it does not exist.
    // Names may have sub-folders ("a/b"); names that lead outside the folder are refused.
    static std::optional<std::string> loadText(std::string_view name);
    // The class bare names load as first ("X.template.json" or "X.json"): templates, whose class
    // installs itself here (Template::loadBuiltin reads one).
    static void setTemplateType(const ClassInfo& type);
    // Any asset type by name (`type` none: a template when one has that name, else by ending),
    // loaded once and shared; references inside it resolve among the built-ins. None with
    // `error` empty when no such file exists, with the reason when it does not load.
    static std::shared_ptr<Object> loadAsset(std::string_view name, const ClassInfo* type, std::string* error = nullptr);
    static bool exists(std::string_view name);
    // The file an asset of `type` named `name` is read from, or empty.
    static std::string pathFor(std::string_view name, const ClassInfo& type);
    // The file a name resolves to, or empty.
    static std::string pathOf(std::string_view name, bool asTemplate = false);
    // Forgets parsed templates (after the folder's contents changed).
    static void clearCache();
};

}  // namespace engine
