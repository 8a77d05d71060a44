// Built-in resources: a read-only folder of the app's data holding text resources and
// template objects by name (resource "X" is the file "X.json", "X.txt" or "X" as written;
// a template "X" is "X.template.json" or "X.json").
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/TemplateLoader.h"

namespace engine {

class BuiltinResources {
public:
    // The folder every lookup reads from; set once at boot (empty: nothing is found).
    static void setFolder(std::string folder);
    static const std::string& folder();

    // The text of resource `name`, or none (logged as a warning) when it does not exist.
    // Names may have sub-folders ("a/b"); names that lead outside the folder are refused.
    static std::optional<std::string> loadText(std::string_view name);
    // The parsed template `name`, parsed once and shared; none (logged) when absent or bad.
    static std::shared_ptr<Template> loadTemplate(std::string_view name);
    static bool exists(std::string_view name);
    // The file a name resolves to, or empty.
    static std::string pathOf(std::string_view name, bool asTemplate = false);
    // Forgets parsed templates (after the folder's contents changed).
    static void clearCache();
};

}  // namespace engine
