// The --watch loop: a saved script restarts the game; one that does not compile, or a game that
// fails in Main:Init, leaves the last good game running.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/script/LuaMainEnv.h"
#include "host/script/ScriptReloader.h"
#include "luabind/LuaEnv.h"

namespace {

struct ScriptReloaderTest : ::testing::Test {
    engine::World world{std::make_unique<engine::FixedStepClock>(1.0 / 30)};
    // A folder of this run's own: a fixed name is shared with every other run of the tests on
    // the machine, which would remove it under this one.
    std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "slot-reload-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        return std::filesystem::path(pattern);
    }();
    void SetUp() override {
        world.makeCurrent();
        std::filesystem::create_directories(dir / "Lua");
        world.createObject("Boot")->dontDestroyOnLoad();
        world.createObject("Main Camera");
    }
    void TearDown() override {
        if (auto* m = LuaMainEnv::readOnlyInstance()) engine::Object::destroyImmediate(m->sceneObject());
        std::filesystem::remove_all(dir);
    }
    // Main.lua logs its version and builds one board; Board.lua is the module it needs.
    void save(const std::string& name, const std::string& text) {
        std::ofstream(dir / "Lua" / name, std::ios::binary | std::ios::trunc) << text;
        // Each save below changes the size too, so file systems with coarse times see it.
    }
    void saveMain(const std::string& version, const std::string& extra = "") {
        save("Main.lua", "local Board = require('Lua.Board')\nMain = {}\nfunction Main:Init()\n" + extra +
                             "  Host.Log.info('game ' .. '" + version + "' .. ' ' .. Board.name)\n"
                             "  Host.SceneObject.CreateObject(Board.name)\nend\n");
    }
    size_t objectsNamed(const std::string& name) {
        size_t n = 0;
        world.visitObjects([&](engine::SceneObject& o) { n += o.name() == name; });
        return n;
    }
};

TEST_F(ScriptReloaderTest, ASavedScriptRestartsTheGameAndABrokenOneLeavesTheLastGoodGameRunning) {
    save("Board.lua", "return { name = 'Board' }\n");
    saveMain("one");
    engine::LogCapture log;
    ScriptReloader reloader(world, dir);
    LuaMainEnv::Init();  // as the init script does once the content is ready
    world.runFrame();
    ASSERT_TRUE(log.contains("game one Board")) << testing::PrintToString(log.texts());
    EXPECT_FALSE(reloader.poll()) << "nothing was saved";

    // A changed module restarts the game: what the old one made is gone, the boot objects stay.
    save("Board.lua", "return { name = 'Reel' }\n");
    EXPECT_TRUE(reloader.poll());
    EXPECT_TRUE(log.contains("watch: Lua/Board.lua changed; restarting the game"));
    EXPECT_TRUE(log.contains("game one Reel"));
    EXPECT_EQ(objectsNamed("Board"), 0u);
    EXPECT_EQ(objectsNamed("Reel"), 1u);
    EXPECT_EQ(objectsNamed("Boot"), 1u);
    EXPECT_EQ(objectsNamed("Main Camera"), 1u);
    luabind::LuaEnv* running = LuaMainEnv::GetLuaClientEnv();
    world.runFrame();
    EXPECT_FALSE(reloader.poll());
    EXPECT_TRUE(log.contains("watch: the game's first frame is done"));

    // A syntax error: said with its place, and the game goes on untouched.
    log.clear();
    save("Main.lua", "Main = {}\nfunction Main:Init(\n");
    EXPECT_FALSE(reloader.poll());
    ASSERT_EQ(log.texts().size(), 1u) << testing::PrintToString(log.texts());
    EXPECT_EQ(log.texts()[0], "watch: Lua/Main.lua:3: <name> or '...' expected near <eof> (the running game goes on)");
    EXPECT_EQ(LuaMainEnv::GetLuaClientEnv(), running);
    EXPECT_EQ(objectsNamed("Reel"), 1u);

    // An error while the new game starts: the last good scripts start again.
    log.clear();
    saveMain("two", "  error('no reels today')\n");
    EXPECT_FALSE(reloader.poll());
    EXPECT_TRUE(log.containsSubstring("no reels today"));
    EXPECT_TRUE(log.contains("watch: the new game did not start (the error is above); back to the last good scripts"));
    EXPECT_TRUE(log.contains("game one Reel"));
    EXPECT_EQ(objectsNamed("Reel"), 1u);

    // Mended: the next save runs.
    saveMain("three");
    EXPECT_TRUE(reloader.poll());
    EXPECT_TRUE(log.contains("game three Reel"));
    EXPECT_EQ(reloader.restarts(), 2);
}

}  // namespace
