// Built-in resources: names resolved to files under one folder, templates parsed once.
#include "engine/io/BuiltinResources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/AssetTypes.h"
#include "engine/io/TextAsset.h"

namespace engine {

namespace {
// Shared by all the static functions. The mutex is not held while a file is read or parsed,
// because parsing an asset can come back into loadAsset for its references and would then lock it
// twice.
struct State {
    std::mutex mutex;
    std::string folder;
    std::map<std::string, std::shared_ptr<Object>, std::less<>> assets;  // "Type|name" → loaded asset
    const ClassInfo* templateType = nullptr;
};
State& state() {
    // Built on first use, so a class may register itself during static initialisation without
    // depending on the order of files.
    static State s;
    return s;
}

// A resource name is a relative path that stays inside the folder.
bool safeName(std::string_view name) {
    // A NUL would cut the path short once it is handed on as a C string, and a colon could name a
    // drive.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos || name.find(':') != std::string_view::npos)
        return false;
    // Whole parts are compared, so "a/../b" is refused while "a..b" passes.
    for (const auto& part : std::filesystem::path(name))
        if (part == "..") return false;
    return true;
}

// An empty file gives an empty string, not none.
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
    // The keys hold type and name but not the folder, so entries of the former folder would
    // otherwise still be served.
    s.assets.clear();
}

const std::string& BuiltinResources::folder() { return state().folder; }

// Only the address is kept, and pathFor compares by address, so `type` must stay alive.
void BuiltinResources::setTemplateType(const ClassInfo& type) { state().templateType = &type; }

std::string BuiltinResources::pathOf(std::string_view name, bool asTemplate) {
    // Takes a copy under the lock so the file checks below run without it. The caller must not
    // hold the mutex.
    const std::string folder = [] {
        std::lock_guard lock(state().mutex);
        return state().folder;
    }();
    if (folder.empty() || !safeName(name)) return {};
    const std::string base = folder + "/" + std::string(name);
    // The first file found wins: "menu" tries "menu.json", then "menu.txt", then "menu". The empty
    // ending also lets "menu.txt" be asked for by its full name.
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

// Tries text and template endings only; a file with another ending is found when the name includes
// it.
bool BuiltinResources::exists(std::string_view name) { return !pathOf(name).empty() || !pathOf(name, true).empty(); }

std::optional<std::string> BuiltinResources::loadText(std::string_view name) {
    // pathOf would refuse the name too, but then it would be logged as merely missing.
    if (!safeName(name)) {
        Log::error("BuiltinResources: refused resource name '" + std::string(name) + "'");
        return std::nullopt;
    }
    const std::string path = pathOf(name);
    auto text = path.empty() ? std::nullopt : readFile(path);
    if (!text) Log::warning("BuiltinResources: no text resource '" + std::string(name) + "'");
    return text;
}

namespace {
// References inside a built-in resource name other built-in resources.
struct BuiltinResolver final : AssetResolver {
    std::shared_ptr<Object> resolveAsset(std::string_view path, const ClassInfo* kind, std::string* error) override {
        std::string reason;
        auto asset = BuiltinResources::loadAsset(path, kind, &reason);
        // An empty reason means loadAsset found no file, so the message is made here.
        if (!asset && error) *error = reason.empty() ? "'" + std::string(path) + "' is not a built-in resource" : reason;
        return asset;
    }
};

// Names being loaded on this thread, to refuse a resource that refers back to itself.
thread_local std::vector<std::string> loadingNow;
}  // namespace

std::string BuiltinResources::pathFor(std::string_view name, const ClassInfo& type) {
    if (&type == state().templateType) return pathOf(name, true);
    if (&type == &TextAsset::staticClass()) return pathOf(name);
    const std::string dir = BuiltinResources::folder();
    if (dir.empty() || !safeName(name)) return {};
    std::error_code ec;
    std::vector<std::string> endings = AssetTypes::endingsOf(type);
    // Tried last: the name as written, for names that already carry their ending.
    endings.emplace_back();
    for (const std::string& e : endings) {
        std::string p = dir + "/" + std::string(name) + e;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

std::shared_ptr<Object> BuiltinResources::loadAsset(std::string_view name, const ClassInfo* type, std::string* error) {
    if (!safeName(name)) {
        if (error) *error = "refused resource name '" + std::string(name) + "'";
        return nullptr;
    }
    auto& s = state();
    const ClassInfo* templateType = s.templateType;
    // With "a/b.json" present, "a/b" becomes a template; without a template file the class follows
    // from the name's own ending.
    if (!type) type = templateType && !pathOf(name, true).empty() ? templateType : &AssetTypes::typeOfPath(name);
    // The type is part of the key, so one name can be cached as two types side by side.
    const std::string key = type->fullName() + "|" + std::string(name);
    {
        std::lock_guard lock(s.mutex);
        // A destroyed object counts as a miss and is loaded again.
        if (auto it = s.assets.find(key); it != s.assets.end() && !it->second->destroyed()) return it->second;
    }
    const std::string path = pathFor(name, *type);
    if (path.empty()) return nullptr;
    // If a refers to b and b to a, the second request for a finds its key here and stops. The
    // cache cannot end that loop, as an asset enters it only after loading. The list is per
    // thread, so two threads loading the same asset are not mistaken for a cycle.
    if (std::find(loadingNow.begin(), loadingNow.end(), key) != loadingNow.end()) {
        if (error) *error = "built-in resource '" + std::string(name) + "' refers back to itself through its references";
        return nullptr;
    }
    auto bytes = readFile(path);
    if (!bytes) {
        if (error) *error = "built-in resource '" + std::string(name) + "' cannot be read";
        return nullptr;
    }
    BuiltinResolver resolver;
    // The source points at a resolver on this stack frame, valid only until this call returns.
    AssetSource source{std::string(name), std::move(*bytes), &resolver};
    std::string reason;
    loadingNow.push_back(key);
    auto asset = AssetTypes::load(*type, source, &reason);
    loadingNow.pop_back();
    if (!asset) {
        if (error) *error = type == templateType
                                ? reason  // the template's own error names it
                                : "built-in resource '" + std::string(name) + "' does not load as " + type->fullName() +
                                      ": " + reason;
        return nullptr;
    }
    std::lock_guard lock(s.mutex);
    // Two threads may both have parsed the file; try_emplace keeps the earlier object, so callers
    // share one.
    auto [it, added] = s.assets.try_emplace(key, asset);
    if (!added && it->second->destroyed()) it->second = asset;
    return it->second;  // a load that finished first on another thread wins
}

// Drops only the cache's own references: assets still held elsewhere live on, and the next load
// makes a new object.
void BuiltinResources::clearCache() {
    std::lock_guard lock(state().mutex);
    state().assets.clear();
}

}  // namespace engine
