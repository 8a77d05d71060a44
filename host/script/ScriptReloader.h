// The development loop behind slot-host --watch: watches the game's script folder and, when a
// script is saved, restarts the game (a fresh main environment and what it built) while the
// engine, the boot objects and the init environment stay. A script that does not compile, or a
// game whose Main:Init fails, leaves the last good game running.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
class Scene;
class World;
}  // namespace engine

class ScriptReloader {
public:
    // `contentFolder` holds the scripts as the content build reads them (Lua/Main.lua is the
    // module "Lua.Main"). The scripts found now are the first good set.
    ScriptReloader(engine::World& world, std::filesystem::path contentFolder);
    ~ScriptReloader();
    ScriptReloader(const ScriptReloader&) = delete;
    ScriptReloader& operator=(const ScriptReloader&) = delete;

    // Looks at the scripts' files (a few stat calls); restarts the game when one changed.
    // True when a new game started.
    bool poll();
    int restarts() const { return restarts_; }

private:
    using Scripts = std::map<std::string, std::string>;  // "Lua/SlotScreen.lua" -> text
    struct Stamp {
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> stamps() const;
    Scripts read(const std::vector<std::string>& changed) const;
    void serve(const Scripts& scripts);
    void rememberBoot();
    void tearDown();
    bool start(const Scripts& scripts);

    engine::World& world_;
    std::filesystem::path folder_;
    Scripts good_, serving_;
    std::map<std::string, Stamp> stamps_;
    std::optional<std::set<const engine::SceneObject*>> bootRoots_;  // what was there before the game
    std::set<const engine::Scene*> bootScenes_;
    int restarts_ = 0;
    bool firstFramePending_ = false;
};
