// Watches the script folder, checks what changed and restarts the game with it.
#include "host/script/ScriptReloader.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "host/script/LuaMainEnv.h"
#include "luabind/Lua.h"

namespace {

// The syntax error of a script, or nothing when it compiles.
std::optional<std::string> compileError(const std::string& path, const std::string& text) {
    // A new, empty state is enough, since loading only compiles the text and runs none of it. Mode
    // "t" refuses precompiled chunks.
    lua_State* L = luaL_newstate();
    std::optional<std::string> error;
    if (luaL_loadbufferx(L, text.data(), text.size(), ("@" + path).c_str(), "t") != LUA_OK)  // as an editor names it
        error = lua_tostring(L, -1);
    lua_close(L);
    return error;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

// Takes the stamps before reading the texts, so a file saved in between still differs at the next
// poll. The first set is served without a compile check; an error in it shows when the game itself
// loads the script.
ScriptReloader::ScriptReloader(engine::World& world, std::filesystem::path contentFolder)
    : world_(world), folder_(std::move(contentFolder)) {
    stamps_ = stamps();
    std::vector<std::string> all;
    for (const auto& [path, stamp] : stamps_) all.push_back(path);
    good_ = read(all);
    serve(good_);  // the first game runs from the folder too
    // The game's objects are what the main environment builds: note what stood before it.
    LuaMainEnv::beforeInit = [this] {
        rememberBoot();
        firstFramePending_ = true;
    };
    engine::Log::info("watch: watching " + std::to_string(good_.size()) + " scripts under " + folder_.string());
}

// Both hooks hold this object's address, so they must be gone before it is.
ScriptReloader::~ScriptReloader() {
    LuaMainEnv::beforeInit = nullptr;
    LuaMainEnv::devLoader = nullptr;
}

// Finds the ".lua" files below the folder's "Lua" directory. Errors go into ec instead of being
// thrown, so a missing directory gives an empty map.
std::map<std::string, ScriptReloader::Stamp> ScriptReloader::stamps() const {
    std::map<std::string, Stamp> out;
    std::error_code ec;
    const std::filesystem::path root = folder_ / "Lua";
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".lua") continue;
        Stamp s{it->last_write_time(ec), it->file_size(ec)};
        // Keys are relative to the content folder with forward slashes on any platform, such as
        // "Lua/SlotScreen.lua", because MainLoader asks devLoader for paths in that form.
        out[std::filesystem::relative(it->path(), folder_, ec).generic_string()] = s;
    }
    return out;
}

ScriptReloader::Scripts ScriptReloader::read(const std::vector<std::string>& names) const {
    Scripts out;
    for (const std::string& name : names) {
        std::ifstream in(folder_ / name, std::ios::binary);
        if (!in) continue;  // removed meanwhile
        std::stringstream text;
        text << in.rdbuf();
        out[name] = text.str();
    }
    return out;
}

// Keeps its own copy of the scripts, so good_ and a candidate can change or go away while the game
// goes on loading from serving_.
void ScriptReloader::serve(const Scripts& scripts) {
    serving_ = scripts;
    LuaMainEnv::devLoader = [this](const std::string& path) -> std::optional<std::string> {
        auto it = serving_.find(path);
        if (it == serving_.end()) return std::nullopt;
        return it->second;
    };
}

void ScriptReloader::rememberBoot() {
    // Only the first Init takes the snapshot. Restarts run this hook again, and must not count a
    // later state of the world as boot objects.
    if (bootRoots_) return;
    bootRoots_.emplace();
    for (const auto& scene : world_.scenes()) {
        bootScenes_.insert(scene.get());
        for (const engine::SceneObject* o : scene->roots()) bootRoots_->insert(o);
    }
    for (const engine::SceneObject* o : world_.keptScene().roots()) bootRoots_->insert(o);
}

// Compares stamps first and reads only files whose time or size differs. The result is false when
// nothing changed, a script does not compile or the new game fails to start.
bool ScriptReloader::poll() {
    // Called before each frame: a game started before the last one has drawn its first frame.
    if (firstFramePending_ && LuaMainEnv::lastInitSucceeded()) engine::Log::info("watch: the game's first frame is done");
    firstFramePending_ = false;
    auto now = stamps();
    if (now == stamps_) return false;
    std::vector<std::string> changed, removed;
    for (const auto& [path, stamp] : now)
        if (auto it = stamps_.find(path); it == stamps_.end() || !(it->second == stamp)) changed.push_back(path);
    for (const auto& [path, stamp] : stamps_)
        if (!now.count(path)) removed.push_back(path);
    // Stored before the checks below, so a script that does not compile is reported once per save
    // and not before every frame.
    stamps_ = std::move(now);

    // Worked on as a copy; good_ is replaced only after the new game has started.
    Scripts candidate = good_;
    for (const std::string& path : removed) candidate.erase(path);
    const Scripts fresh = read(changed);
    for (const auto& [path, text] : fresh) candidate[path] = text;
    if (candidate == good_) return false;  // saved without a change
    // Only the changed scripts are compiled, and this happens before start(), so a syntax error is
    // found while the running game is still untouched.
    for (const auto& [path, text] : fresh)
        if (auto error = compileError(path, text)) {
            engine::Log::error("watch: " + *error + " (the running game goes on)");
            return false;
        }
    // With "Lua/A.lua" changed and "Lua/B.lua" removed this reads "Lua/A.lua; removed Lua/B.lua";
    // with only the removal it reads "removed Lua/B.lua".
    const std::string what = joined(changed) + (removed.empty() ? "" : (changed.empty() ? "" : "; ") + ("removed " + joined(removed)));
    engine::Log::info("watch: " + what + " changed; restarting the game");
    const auto began = std::chrono::steady_clock::now();
    if (!start(candidate)) {
        engine::Log::error("watch: the new game did not start (the error is above); back to the last good scripts");
        // The failed attempt has already torn down the old game, so the last good scripts are
        // started afresh and the earlier game's state is lost. This start is not counted in
        // restarts_.
        start(good_);
        return false;
    }
    good_ = std::move(candidate);
    ++restarts_;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    engine::Log::info("watch: game restarted in " + std::to_string(ms) + " ms");
    return true;
}

void ScriptReloader::tearDown() {
    // Tweens are stopped first, so none is left running on an object destroyed below.
    engine::TweenSystem::of(world_).killAll();
    // Scenes the game loaded go, and so does every object it made, kept across loads or not.
    std::vector<engine::Scene*> scenes;
    // Gathered into a list first, because unloading changes the world's scenes during the walk.
    for (const auto& scene : world_.scenes())
        if (!bootScenes_.count(scene.get())) scenes.push_back(scene.get());
    if (!bootScenes_.empty())
        for (const auto& scene : world_.scenes())
            if (bootScenes_.count(scene.get())) {
                // A boot scene is made active before the others are unloaded, so the active scene
                // is not one of those about to go.
                world_.setActiveScene(*scene);
                break;
            }
    for (engine::Scene* scene : scenes) world_.unloadScene(*scene);
    // Also collected before anything is destroyed, since destroying a root changes the list being
    // walked.
    std::vector<engine::SceneObject*> made;
    auto collect = [&](const engine::Scene& scene) {
        for (engine::SceneObject* o : scene.roots())
            if (!bootRoots_ || !bootRoots_->count(o)) made.push_back(o);
    };
    for (const auto& scene : world_.scenes()) collect(*scene);
    collect(world_.keptScene());
    // Destroyed at once rather than later, so the old game's objects are gone before Init builds
    // the new one.
    for (engine::SceneObject* o : made) engine::Object::destroyImmediate(o);
}

// The old game must go before Init builds the next, and the scripts must be served before Init
// requires "Lua.Main" through devLoader.
bool ScriptReloader::start(const Scripts& scripts) {
    tearDown();
    serve(scripts);
    LuaMainEnv::Init();
    return LuaMainEnv::lastInitSucceeded();
}
