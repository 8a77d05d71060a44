// What the scripts reach: the bundle manager, the records and the packaged list through Host.
#include "host/boot/AssetBundleConfig.h"
#include "host/script/LuaEnvFactory.h"
#include "luabind/Luabind.h"
#include "tests/assets/AssetsFixture.h"

namespace assets_test {
namespace {

// Runs Lua chunks against the real bundle manager to check what scripts can call and what they get
// back. Each test prepares bundles and globals in C++, runs a chunk full of asserts through run,
// and may then inspect the result from C++. A failed Lua assert comes back as an error text and
// fails the test. The Lua environment is created after the base fixture and released before it, so
// script-held references go while the objects they refer to still exist.
class AssetsExportsTest : public AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        env_ = LuaEnvFactory::Create();
    }
    void TearDown() override {
        env_.reset();
        AssetsFixture::TearDown();
    }
    // Runs a chunk; fails the test with the Lua error.
    void run(const std::string& code) {
        luabind::LuaResult r = env_->DoString(code, "assets_test");
        EXPECT_TRUE(r.ok) << r.error;
    }
    std::shared_ptr<luabind::LuaEnv> env_;
};

TEST_F(AssetsExportsTest, ScriptsFindBundlesAndAssets) {
    // The game entry comes first, so "main.lua.txt" gives "game main" in the script, while
    // "Lua/Main.lua.txt" skips it and gives "main".
    manager_->SaveBundleToDic("lua", openBundle("lua", {{"assets/resourceabs/lua/game/main.lua.txt", "game main"},
                                                       {"assets/resourceabs/lua/main.lua.txt", "main"}}));
    // Missing assets and bundles reach Lua as nil, not as an error. The restart near the end
    // clears the finish flag and drops "lua", since only initscene is kept.
    run(R"(
        local m = Host.AssetBundleManager.Instance
        assert(Host.AssetBundleManager.bundleRootDir == "Assets/ResourceABs/")
        assert(m:ContainsBundle("Lua") and not m:ContainsBundle("theme"))
        assert(m:ContainsAsset("LUA", "Lua/Main.lua.txt"))
        assert(m:LoadTextAsset("lua", "main.lua.txt") == "game main")
        assert(m:LoadTextAsset("lua", "Lua/Main.lua.txt") == "main")
        assert(m:LoadTextAsset("lua", "nothing") == nil)
        assert(m:LoadAsset("lua", "main.lua.txt") ~= nil)
        assert(m:GetBundle("LUA") ~= nil and m:GetBundle("x") == nil)
        m:SetInitSceneResUpdateFinish()
        assert(m:orInitSceneResUpdateFinish() and m.m_bInitSceneResUpdateFinish)
        m:InitSceneReStart()
        assert(not m:orInitSceneResUpdateFinish() and not m:ContainsBundle("lua"))
        assert(Host.StreamingAssetsBundlePathDir.orExistFile("anything") == false)
    )");
}

TEST_F(AssetsExportsTest, ScriptsStoreABundleTheManagerDoesNotHoldYet) {
    std::shared_ptr<engine::AssetBundle> loose = openBundle("loose", {{"assets/x.txt", "x"}});
    // The script receives a raw pointer, yet the manager must end up sharing ownership of the
    // bundle it points to.
    env_->SetGlobal("loose", loose.get());
    run(R"(
        local m = Host.AssetBundleManager.Instance
        assert(not m:ContainsBundle("loose"))
        assert(m:SaveBundleToDic("loose", loose))
        assert(m:ContainsBundle("loose") and m:LoadTextAsset("loose", "x.txt") == "x")
    )");
    // Drops the test's own reference, so the bundle now depends on the one the manager took.
    loose.reset();
    EXPECT_TRUE(manager_->ContainsBundle("loose")) << "the manager shares ownership";
}

TEST_F(AssetsExportsTest, ScriptsReadManifestsAndOpenBundlesFromEntries) {
    // The final file name needs the hash, which is known only once the bundle is written. It is
    // therefore written under a temporary name and renamed.
    const std::string hash = writeBundle(dir_ / "packaged" / "tmp", {{"assets/resourceabs/initscene/a.txt", "a"}});
    std::filesystem::rename(dir_ / "packaged" / "tmp", dir_ / "packaged" / ("initscene_" + hash));
    // Listing the file makes the item count as cached and answer with its packaged URL, which the
    // chunk checks.
    StreamingAssetsBundlePathDir::mBundleNameList = {"initscene_" + hash};
    GameBootConfig::Instance().LocalStreamingAssetsBundleWebUrlRoot = fileUrl(dir_ / "packaged");
    env_->SetGlobal("hash", hash);
    env_->SetGlobal("packaged", (dir_ / "packaged").string());
    // Broken JSON must parse to nil. Item lookups ignore case, so "InitScene" and "INITSCENE" both
    // find the entry, and an initscene item must not turn up as a theme. Lua lists count from 1,
    // so versionList[2] is "11". The variable pending is left global on purpose, so that C++ can
    // pick it up afterwards.
    run(R"(
        local text = '{"nCSharpVersion":"12","mInitSceneWebItemDic":{"initscene":{"bundleName":"initscene",' ..
                     '"mHash":"' .. hash .. '","bundleNameWithHash":"initscene_' .. hash .. '","bUpdate":true}}}'
        assert(Host.AssetBundleHotUpdateConfig.Parse("{broken") == nil)
        local cfg = Host.AssetBundleHotUpdateConfig.Parse(text)
        assert(cfg.nCSharpVersion == "12")
        local item = cfg:GetInitSceneItem("InitScene")
        assert(item.bundleName == "initscene" and item.bUpdate and item:GetHash128() == hash)
        assert(Host.AssetBundleHotUpdateConfig.GetHotUpdateItem(cfg.mInitSceneWebItemDic, "INITSCENE").mHash == hash)
        assert(cfg:GetThemeItem("initscene") == nil)
        assert(item:IsVersionCached() and Host.StreamingAssetsBundlePathDir.orExistFile("InitScene_" .. hash))
        assert(item:GetUrl() == item:GetStreamingAssetsUrl())

        Host.AssetBundleConfig.Instance.mAssetBundleHotUpdateConfig = cfg
        assert(Host.AssetBundleConfig.Instance.mAssetBundleHotUpdateConfig.nCSharpVersion == "12")
        local v = Host.CSharpVersionConfig.Parse('{"versionList":["10","11"]}')
        assert(#v.versionList == 2 and v.versionList[2] == "11")

        pending = Host.AssetBundleManager.Instance:AsyncLoadLocalBundle(packaged, item)
        assert(pending ~= nil)
    )");
    auto pending = env_->GetGlobal<engine::Routine*>("pending");
    // Both parts are needed: the global may be absent or of another type, or the pointer it holds
    // may be null.
    ASSERT_TRUE(pending.has_value() && *pending);
    // The script only created the routine; it is run here. It is moved out of the object Lua still
    // refers to, so that object must not be used again.
    EXPECT_TRUE(runToEnd(std::move(**pending)));
    EXPECT_TRUE(manager_->ContainsBundle("initscene"));
    ASSERT_NE(AssetBundleConfig::Instance().mAssetBundleHotUpdateConfig, nullptr);
    // The script stored its config in a shared instance, so it is reset to keep it out of later
    // tests.
    AssetBundleConfig::Instance().Reset();
}

}  // namespace
}  // namespace assets_test
