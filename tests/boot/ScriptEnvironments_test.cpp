// The two script environments: loader paths, the main loader's bundle, theme and loose-file
// cases, Main.Init, the periodic clean-up and the init environment's disposal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/AssetBundle.h"
#include "host/assets/AssetBundleManager.h"
#include "host/boot/GameConfig.h"
#include "host/boot/InitSceneHotUpdateManager.h"
#include "host/script/InitSceneLuaEnv.h"
#include "host/script/LuaMainEnv.h"
#include "host/script/LuaParser.h"
#include "luabind/Luabind.h"
#include "tests/boot/BootFixture.h"
#include "tests/support/ZipWriter.h"

namespace fs = std::filesystem;

// Drives the init and main script environments through a booted game: a module name goes to a
// loader, which answers with script text or nothing, and the log shows which misses were reported.
// Tests that start the main environment first boot and run an update, since its scripts come out
// of bundles opened by then; the others stop after the boot. Scripts are also run as strings, and
// what they leave in globals is read back from C++ or by a second script. The path mapping below
// needs neither boot nor fixture, as it is a plain static call.
TEST(InitLoaderPath, MapsModuleNamesUnderTheInitScriptFolder) {
    struct Case {
        const char* module;
        const char* path;
    };
    // Dots in a module name become slashes, so "Lua.Util.Strings" ends in
    // Lua/Util/Strings.lua.txt. The last row has dots too, but in its ending; turning those into
    // slashes would give Lua/InitScene/lua/txt.
    const Case cases[] = {
        {"Lua/InitScene", "Assets/ResourceABs/InitScene/Lua/InitScene.lua.txt"},
        {"Lua.Util.Strings", "Assets/ResourceABs/InitScene/Lua/Util/Strings.lua.txt"},
        {"Lua/InitScene.lua.txt", "Assets/ResourceABs/InitScene/Lua/InitScene.lua.txt"},  // no second ending
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(InitSceneLuaEnv::InitScriptPath(c.module), c.path);
    }
}

class ScriptEnvironmentTest : public BootFixture {
protected:
    // Boots and updates, so "initscene", "lua" and "common" are open.
    void bootAndUpdate() {
        boot();
        runUpdate(makeManager());
        engine::Log::setEnabled(true);  // the accepted version file switched it off (no test user)
        // An ASSERT macro returns from the function it stands in, so this helper has to be void. A
        // failure here is recorded but leaves only the helper, not the test that called it.
        ASSERT_TRUE(AssetBundleManager::Instance()->ContainsBundle("lua"));
    }
};

TEST_F(ScriptEnvironmentTest, MainEnvironmentRunsLuaMainAndCallsInitWithItsTable) {
    bootAndUpdate();
    LuaMainEnv::Init();
    auto* env = LuaMainEnv::GetLuaClientEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetGlobal<bool>("MainInitRan"), std::optional<bool>(true));
    // The main loader: bundle "Lua", the codec undone; a missing module is logged.
    std::ifstream src(content("Lua/Main.lua"));
    // istreambuf_iterator keeps white space, so the loader's answer is compared with the whole
    // file. The extra parentheses stop the line from being parsed as a function declaration.
    std::string source((std::istreambuf_iterator<char>(src)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LuaMainEnv::MainLoader("Lua.Main"), std::optional<std::string>(source));
    // The slashed name with its ending must reach the same script as the dotted one above.
    EXPECT_EQ(LuaMainEnv::MainLoader("Lua/Main.lua.txt"), std::optional<std::string>(source));
    EXPECT_EQ(LuaMainEnv::MainLoader("Lua.Missing"), std::nullopt);
    EXPECT_TRUE(log_->contains("Lua.Missing Require 失败"));
}

// One script, using the exported classes by their scripting names, run in both environments.
TEST_F(ScriptEnvironmentTest, TheSameScriptUsesTheExportsInBothEnvironments) {
    bootAndUpdate();
    LuaMainEnv::Init();
    // The script asks for bundle "Lua" where bootAndUpdate() asks for "lua": both must be found,
    // so the lookup may not depend on case. The ticker goes into _G because a local would be out
    // of reach for the later check.
    const char* script = R"(
        local H = Host
        assert(H.GameBootConfig.Instance.ResUrlRoot:sub(1, 7) == "file://")
        assert(H.AssetBundleManager.Instance:ContainsBundle("Lua"))
        assert(H.GlobalVariable.nFirstLoginFacebookAwardMoneyCount == 1000000)
        local got = {}
        local function on(o) got[#got + 1] = o end
        local events = H.GlobalEventManager.Instance
        events:AddListener("both", on)
        events:AddListener("both", on)  -- the same function once
        assert(events:orContainListenFunc("both", on))
        events:Brocast("both", "payload")
        events:RemoveListener("both", on)
        assert(#got == 1 and got[1] == "payload")
        local obj = H.SceneObject.CreateObject("bound-" .. tag)
        local ticker = { frames = 0 }
        function ticker:Update() self.frames = self.frames + 1 end
        H.LuaBindUpdateComponent.Bind(obj, ticker)
        _G["ticker_" .. tag] = ticker
    )";
    for (luabind::LuaEnv* env : {InitSceneLuaEnv::GetEnv(), LuaMainEnv::GetLuaClientEnv()}) {
        ASSERT_NE(env, nullptr);
        const std::string tag = env == InitSceneLuaEnv::GetEnv() ? "init" : "main";
        SCOPED_TRACE(tag);
        // Has to be set before DoString, as the script joins it into the object's name and the
        // ticker's global while it runs.
        env->SetGlobal("tag", tag);
        luabind::LuaResult r = env->DoString(script, "both_environments");
        ASSERT_TRUE(r.ok) << r.error;
    }
    // Three frames against a floor of two: the check is that Update keeps being called, not in
    // which frame it starts.
    world_->runFrames(3);
    for (auto [env, tag] : {std::pair{InitSceneLuaEnv::GetEnv(), "init"}, std::pair{LuaMainEnv::GetLuaClientEnv(), "main"}}) {
        SCOPED_TRACE(tag);
        // Builds "assert(ticker_init.frames >= 2)" for the init environment; a ticker that was
        // never stored fails the script too.
        luabind::LuaResult r = env->DoString(std::string("assert(ticker_") + tag + ".frames >= 2)", "check");
        EXPECT_TRUE(r.ok) << r.error;
    }
}

TEST_F(ScriptEnvironmentTest, ThemeScriptsComeFromTheBundleTheScriptsName) {
    bootAndUpdate();
    LuaMainEnv::Init();
    const std::string reels = "return 'fruit reels'";
    // The entry holds enciphered text because MainLoader undoes the codec, and its path is
    // lower-case although the module is asked for as "Lua.Theme.Fruit.Reels".
    auto zip = testsupport::makeZip({{"assets/resourceabs/themeclassicslot/fruit/lua/theme/fruit/reels.lua.txt",
                                      LuaParser::Encode(reels)}});
    // The name must equal what the theme script answers: 'theme_' .. name:lower() gives
    // "theme_fruit" for 'Fruit'.
    AssetBundleManager::Instance()->SaveBundleToDic("theme_fruit", engine::AssetBundle::loadFromMemory(zip, "theme_fruit"));
    auto* env = LuaMainEnv::GetLuaClientEnv();
    struct Case {
        const char* classic;  // what isClassicLevel answers
        const char* bundle;   // what GetThemeBundleName answers (nil: nothing)
        bool found;
    };
    // Only the first row names both the bundle and the folder that hold the script; each of the
    // others gets one of the two wrong and must find nothing.
    const Case cases[] = {{"true", "'theme_' .. name:lower()", true},
                          {"false", "'theme_' .. name:lower()", false},  // looked for under ThemeVideoSlot/
                          {"true", "nil", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.classic) + " / " + c.bundle);
        // Both tables are defined anew for each case, so no answer carries over. The assert inside
        // runs only when the loader calls the function, and checks that the table is passed as
        // self.
        ASSERT_TRUE(env->DoString(std::string("ThemeLoader = { themeName = 'Fruit' }\n"
                                              "function ThemeLoader:GetThemeBundleName(name) assert(self == ThemeLoader) return ") +
                                      c.bundle + " end\nThemeHelper = {}\nfunction ThemeHelper:isClassicLevel(name) return " +
                                      c.classic + " end",
                                  "themes")
                        .ok);
        auto got = LuaMainEnv::MainLoader("Lua.Theme.Fruit.Reels");
        EXPECT_EQ(got.has_value(), c.found);
        if (c.found) EXPECT_EQ(*got, reels);
    }
}

TEST_F(ScriptEnvironmentTest, LooseFilesInDevelopmentAndNoInitScriptsWithoutTheBundle) {
    boot();
    // Without the "initscene" bundle in bundle mode the init loader passes the name on silently.
    AssetBundleManager::Instance()->UnLoadBundle("initscene", true);
    // Emptied so that a message from the boot cannot fail the check for silence below.
    log_->clear();
    EXPECT_EQ(InitSceneLuaEnv::InitLoader("Lua/InitScene"), std::nullopt);
    EXPECT_FALSE(log_->containsSubstring("Require 失败"));

    // Development: loose files under "Assets/" of the working folder, not enciphered.
    GameConfig::Instance()->orUseAssetBundle = false;
    const fs::path cwd = fs::current_path();
    // The working folder belongs to the whole process, so it is moved just for the two loader
    // calls and put back before their results are checked.
    fs::current_path(tmp_->path());
    tmp_->write("Assets/Lua/Dev.lua", "return 'dev'");
    auto dev = LuaMainEnv::MainLoader("Lua.Dev");
    auto none = LuaMainEnv::MainLoader("Lua.Absent");
    fs::current_path(cwd);
    EXPECT_EQ(dev, std::optional<std::string>("return 'dev'"));
    EXPECT_EQ(none, std::nullopt);
    // The same call was silent in bundle mode; with loose files the miss is reported together with
    // the path that was tried.
    EXPECT_EQ(InitSceneLuaEnv::InitLoader("Lua/InitScene"), std::nullopt);
    EXPECT_TRUE(log_->contains("Lua/InitScene Require 失败: Assets/ResourceABs/InitScene/Lua/InitScene.lua.txt"));
}

TEST_F(ScriptEnvironmentTest, CleanUpRunsOnceAMinute) {
    boot();
    auto* owner = InitSceneLuaEnv::Instance();
    ASSERT_NE(owner, nullptr);
    // A boot that had already used up a minute would make the 60 s bounds below meaningless.
    ASSERT_LT(world_->time().time, 60.0);
    // At 1/30 s a frame, 30 * 70 frames are 70 s, ten more than a clean-up should need. The upper
    // bounds allow two frames, about 0.067 s, for overshoot and float rounding.
    const double step = 1.0 / 30.0;
    // The first clean-up on the first frame past 60 s, the next one a minute after it.
    ASSERT_TRUE(runUntil([&] { return owner->lastGCTime != 0; }, 30 * 70));
    EXPECT_GT(owner->lastGCTime, 60.0f);
    EXPECT_LT(owner->lastGCTime, 60.0f + 2 * step);
    const float first = owner->lastGCTime;
    ASSERT_TRUE(runUntil([&] { return owner->lastGCTime != first; }, 30 * 70));
    // The minute counts from the last clean-up, not from a fixed grid: one at 60.03 s puts the
    // next past 120.03 s.
    EXPECT_GT(owner->lastGCTime - first, 60.0f);
    EXPECT_LT(owner->lastGCTime - first, 60.0f + 2 * step);
}

TEST_F(ScriptEnvironmentTest, DisposalIsRefusedWhileTheUpdateManagerHoldsScriptFunctions) {
    boot();
    auto* env = InitSceneLuaEnv::GetEnv();
    // The table and its function must exist before m->Init(), after which the manager holds on to
    // script functions.
    ASSERT_TRUE(env->DoString("InitScene = {}\nfunction InitScene:OnLoadAllBundleFinish() end", "test").ok);
    auto* m = world_->createObject("InitSceneHotUpdateManager")->addComponent<InitSceneHotUpdateManager>();
    m->Init();
    InitSceneLuaEnv::Instance()->DestroyLuaEnv();
    EXPECT_EQ(InitSceneLuaEnv::GetEnv(), nullptr);  // cleared either way
    EXPECT_TRUE(log_->containsSubstring("DestroyLuaEnv: the environment cannot be disposed"));
    // The line with 48 dashes marks a disposal that went through. The log is not cleared in
    // between, so its absence has to be checked before the second disposal writes it.
    EXPECT_FALSE(log_->contains("DestroyLuaEnv" + std::string(48, '-')));

    // A new environment, from which the manager has taken no functions, so this time disposal
    // succeeds.
    InitSceneLuaEnv::Init();
    InitSceneLuaEnv::Instance()->DestroyLuaEnv();
    EXPECT_TRUE(log_->contains("DestroyLuaEnv" + std::string(48, '-')));
}
