// The demo theme's files behind an asset resolver, so hostile declarations and templates can
// refer to real textures, fonts, skeletons and materials. Theme assets load once per process;
// the input under test never enters the cache.
#pragma once
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/AssetTypes.h"

#ifndef FUZZ_THEME_DIR
#define FUZZ_THEME_DIR FUZZ_ROOT "/../content/Themes/Demo"
#endif

class FuzzTheme : public engine::AssetResolver {
public:
    static FuzzTheme& get() {
        static FuzzTheme* theme = new FuzzTheme();
        return *theme;
    }

    // Bytes of a theme file by any path ending in its name under the theme ("Assets/.../Demo/x").
    const std::string* file(std::string_view path) const {
        auto it = files_.find(key(path));
        return it == files_.end() ? nullptr : &it->second;
    }

    std::shared_ptr<engine::Object> resolveAsset(std::string_view path, const engine::ClassInfo* kind,
                                                 std::string* error) override {
        const std::string k = key(path);
        const engine::ClassInfo& type = kind ? *kind : engine::AssetTypes::typeOfPath(k);
        if (auto it = loaded_.find({k, &type}); it != loaded_.end()) return it->second;
        auto f = files_.find(k);
        if (f == files_.end()) {
            if (error) *error = "'" + std::string(path) + "' is not in the theme";
            return nullptr;
        }
        engine::AssetSource source{"themes/demo/" + k, f->second, this};
        auto made = engine::AssetTypes::load(type, source, error);
        loaded_[{k, &type}] = made;  // failures too: the theme is fixed
        return made;
    }

    // Loads `bytes` as `type` under the theme's folder (references resolve to theme files).
    std::shared_ptr<engine::Object> loadInput(const engine::ClassInfo& type, const std::string& name, std::string bytes,
                                              std::string* error) {
        engine::AssetSource source{"themes/demo/" + name, std::move(bytes), this};
        return engine::AssetTypes::load(type, source, error);
    }

private:
    FuzzTheme() {
        engine::Log::setEnabled(false);
        namespace fs = std::filesystem;
        const fs::path root(FUZZ_THEME_DIR);
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            files_[lower(e.path().lexically_relative(root).generic_string())] = s.str();
        }
        if (files_.empty()) {
            std::fprintf(stderr, "fuzz: no theme files under %s\n", FUZZ_THEME_DIR);
            std::abort();
        }
    }
    static std::string lower(std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return s;
    }
    static std::string key(std::string_view path) {
        std::string p = lower(std::string(path));
        for (const char* prefix : {"themes/demo/"})
            if (auto at = p.rfind(prefix); at != std::string::npos) p = p.substr(at + std::string_view(prefix).size());
        return p;
    }

    std::map<std::string, std::string> files_;
    std::map<std::pair<std::string, const engine::ClassInfo*>, std::shared_ptr<engine::Object>> loaded_;
};
