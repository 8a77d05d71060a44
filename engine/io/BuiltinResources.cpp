// Built-in resources: names resolved to files under one folder, templates parsed once.
#include "engine/io/BuiltinResources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct State {
    std::mutex mutex;
    std::string folder;
    std::map<std::string, std::shared_ptr<Template>, std::less<>> templates;
};
State& state() {
    static State s;
    return s;
}

// A resource name is a relative path that stays inside the folder.
bool safeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos || name.find(':') != std::string_view::npos)
        return false;
    for (const auto& part : std::filesystem::path(name))
        if (part == "..") return false;
    return true;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}
}  // namespace

void BuiltinResources::setFolder(std::string folder) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.folder = std::move(folder);
    s.templates.clear();
}

const std::string& BuiltinResources::folder() { return state().folder; }

std::string BuiltinResources::pathOf(std::string_view name, bool asTemplate) {
    const std::string folder = [] {
        std::lock_guard lock(state().mutex);
        return state().folder;
    }();
    if (folder.empty() || !safeName(name)) return {};
    const std::string base = folder + "/" + std::string(name);
    const char* textEndings[] = {".json", ".txt", ""};
    const char* templateEndings[] = {".template.json", ".json"};
    std::error_code ec;
    auto tryEndings = [&](auto& endings) -> std::string {
        for (const char* e : endings) {
            std::string p = base + e;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
        return {};
    };
    return asTemplate ? tryEndings(templateEndings) : tryEndings(textEndings);
}

bool BuiltinResources::exists(std::string_view name) { return !pathOf(name).empty() || !pathOf(name, true).empty(); }

std::optional<std::string> BuiltinResources::loadText(std::string_view name) {
    if (!safeName(name)) {
        Log::error("BuiltinResources: refused resource name '" + std::string(name) + "'");
        return std::nullopt;
    }
    const std::string path = pathOf(name);
    auto text = path.empty() ? std::nullopt : readFile(path);
    if (!text) Log::warning("BuiltinResources: no text resource '" + std::string(name) + "'");
    return text;
}

std::shared_ptr<Template> BuiltinResources::loadTemplate(std::string_view name) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.templates.find(name); it != s.templates.end()) return it->second;
    }
    if (!safeName(name)) {
        Log::error("BuiltinResources: refused template name '" + std::string(name) + "'");
        return nullptr;
    }
    const std::string path = pathOf(name, true);
    auto text = path.empty() ? std::nullopt : readFile(path);
    if (!text) {
        Log::warning("BuiltinResources: no template '" + std::string(name) + "'");
        return nullptr;
    }
    std::string error;
    auto t = TemplateLoader::Parse(*text, name, &error);
    if (!t) {
        Log::error("BuiltinResources: " + error);
        return nullptr;
    }
    std::lock_guard lock(s.mutex);
    s.templates.emplace(std::string(name), t);
    return t;
}

void BuiltinResources::clearCache() {
    std::lock_guard lock(state().mutex);
    state().templates.clear();
}

}  // namespace engine
