// Leaving a bundle the scripts used and opening it again, round after round: what a round
// loaded is let go of once its users are gone, so nothing piles up.
#include "engine/render/Texture.h"
#include "host/script/LuaEnvFactory.h"
#include "luabind/Lua.h"
#include "luabind/Luabind.h"
#include "tests/assets/AssetsFixture.h"

namespace assets_test {
namespace {

std::string pngBytes() {
    std::vector<uint8_t> rgba(4 * 4 * 4, 90);
    auto png = engine::Texture::EncodePng(4, 4, rgba);
    return {png.begin(), png.end()};
}

// Values the registry holds for the host (a freed slot holds the number of the next free one).
int registryValues(lua_State* L) {
    int n = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        n += !lua_isnumber(L, -1);
        lua_pop(L, 1);
    }
    return n;
}

class BundleRoundTripTest : public AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        env_ = LuaEnvFactory::Create();
        // The baseline counts right after a release: what an earlier test in this process let
        // go of without a sweep would otherwise go during this one and move the count.
        engine::AssetBundle::releaseUnusedAssets();
        file_ = (dir_ / "theme.zip").string();
        writeZipBundle(file_, {{"assets/theme/hero.png", pngBytes()},
                               {"assets/theme/hero.sprite.json", R"({ "name": "hero", "texture": "hero.png" })"},
                               {"assets/theme/back.png", pngBytes()},
                               {"assets/theme/back.sprite.json", R"({ "name": "back", "texture": "back.png" })"},
                               {"assets/theme/rules.txt", "three in a row"}});
        // The game's main loop: a long-lived object whose routine runs the scripts' steps.
        run(R"(
            local main = Host.SceneObject.CreateObject("Main")
            waits = main:AddComponent(Host.LuaCoroutine)
        )");
    }
    void TearDown() override {
        env_.reset();
        AssetsFixture::TearDown();
    }
    void run(const std::string& code) {
        luabind::LuaResult r = env_->DoString(code, "roundtrip_test");
        EXPECT_TRUE(r.ok) << r.error;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world_.runFrame();
    }
    std::shared_ptr<luabind::LuaEnv> env_;
    std::string file_;
};

// As the demo does it: the screen's objects and a callback holding its assets, closed from a
// routine of the main loop, the bundle unloaded without destroying what it loaded.
TEST_F(BundleRoundTripTest, EachRoundLetsGoOfWhatThePreviousLoaded) {
    const size_t aliveBefore = engine::AssetBundle::unloadedAssetsAlive();
    engine::Ref<engine::Object> firstHero, firstTexture;
    int registryAfterFirst = 0;
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(manager_->SaveBundleToDic("theme", engine::AssetBundle::loadFromFile(file_)));
        run(R"(
            local m = Host.AssetBundleManager.Instance
            local screen = { hero = m:LoadAsset("theme", "hero.sprite.json"), back = m:LoadAsset("theme", "back.sprite.json"),
                             rules = m:LoadAsset("theme", "rules.txt") }
            assert(screen.hero and screen.back and screen.rules)
            local root = Host.SceneObject.CreateObject("Screen")
            root:AddComponent(Host.LuaCoroutine):YieldAndCallback(1000, function() return screen end)
            waits:YieldAndCallback(nil, function()
                Host.Object.Destroy(root)
                m:UnLoadBundle("theme", false)
            end)
        )");
        if (round == 1) {
            firstHero.reset(manager_->LoadAsset("theme", "hero.sprite.json").get());
            firstTexture.reset(manager_->LoadAsset("theme", "hero.png").get());
            ASSERT_TRUE(firstHero && firstTexture);
        }
        frames(3);
        EXPECT_FALSE(manager_->ContainsBundle("theme"));
        EXPECT_EQ(engine::AssetBundle::unloadedAssetsAlive(), aliveBefore);
        EXPECT_EQ(env_->PendingReleaseCount(), 0u);
        EXPECT_FALSE(firstHero.alive() || firstTexture.alive());
        if (round == 1) registryAfterFirst = registryValues(env_->L());
        EXPECT_EQ(registryValues(env_->L()), registryAfterFirst);
    }
}

// What the scripts still hold when the bundle goes stays theirs; it goes once they let go.
TEST_F(BundleRoundTripTest, AnAssetTheScriptsKeepOutlivesItsBundleUntilDropped) {
    const size_t aliveBefore = engine::AssetBundle::unloadedAssetsAlive();
    ASSERT_TRUE(manager_->SaveBundleToDic("theme", engine::AssetBundle::loadFromFile(file_)));
    run(R"(
        kept = Host.AssetBundleManager.Instance:LoadAsset("theme", "hero.sprite.json")
        Host.AssetBundleManager.Instance:UnLoadBundle("theme", false)
    )");
    frames(3);
    EXPECT_EQ(engine::AssetBundle::unloadedAssetsAlive(), aliveBefore + 2) << "the sprite and its texture";
    run(R"(assert(kept.name == "hero"); kept = nil)");
    ASSERT_TRUE(manager_->SaveBundleToDic("theme", engine::AssetBundle::loadFromFile(file_)));
    run(R"(Host.AssetBundleManager.Instance:UnLoadBundle("theme", false))");
    frames(3);
    EXPECT_EQ(engine::AssetBundle::unloadedAssetsAlive(), aliveBefore);
}

}  // namespace
}  // namespace assets_test
