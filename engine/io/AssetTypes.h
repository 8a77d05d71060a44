// Asset types: which class an asset path loads as (by its ending) and the loader that makes
// that class from the asset's bytes. Every type (text, texture, template, scene, sprite, material,
// shader, font, sound …) plugs in by registering itself once, beside its class.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Value.h"

namespace engine {

struct AssetSource {
    std::string name;                   // the asset path (lower case in bundles) or built-in name
    std::string bytes;                  // the asset's stored contents
    AssetResolver* resolver = nullptr;  // resolves paths the asset refers to; may be none
};

// Makes the asset or returns none with `error` set to the reason.
using AssetLoader = std::function<std::shared_ptr<Object>(AssetSource& source, std::string* error)>;

class AssetTypes {
public:
    // Registers (or replaces) the loader of `type`. `endings` (lower case, e.g. ".sprite.json")
    // make paths with that ending load as `type` by default; the longest matching ending wins.
    static void add(const ClassInfo& type, std::vector<std::string> endings, AssetLoader loader);
    // The class a path loads as by default; TextAsset when no registered ending matches.
    static const ClassInfo& typeOfPath(std::string_view path);
    static std::vector<std::string> endingsOf(const ClassInfo& type);
    static bool hasLoader(const ClassInfo& type);
    // Runs the loader of `type`; none and `error` set when there is none or it fails, or when
    // what it made is not a `type`.
    static std::shared_ptr<Object> load(const ClassInfo& type, AssetSource& source, std::string* error);
};

// Registers an asset type from a static object in the type's own source file.
struct AssetTypeRegistration {
    AssetTypeRegistration(const ClassInfo& type, std::vector<std::string> endings, AssetLoader loader) {
        AssetTypes::add(type, std::move(endings), std::move(loader));
    }
};

}  // namespace engine
