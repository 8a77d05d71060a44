// What the scripts see of the slot effects: CoinFly with its fields, Fly and Clear, the coin
// counts, the frame animation's three switch forms and the zone helper; the rest stays hidden.
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/base/HostExports.h"
#include "luabind/Luabind.h"
#include "tests/slot/SlotFixture.h"

namespace {

// Runs Lua scripts against an environment filled from the engine's and the host's class exports,
// so a missing or an unwanted export shows up as a failed Lua assert. SetUp makes the world
// current first, then fills one exporter and installs it into a fresh environment. The test passes
// script text to run and steps the world's clock between two scripts that share that environment.
struct SlotExportsTest : SlotFixture {
    std::shared_ptr<luabind::LuaEnv> env;
    void SetUp() override {
        SlotFixture::SetUp();
        auto ex = std::make_shared<luabind::Exporter>();
        luabind::ExportEngineClasses(*ex);
        ExportHostClasses(*ex);
        env = std::make_shared<luabind::LuaEnv>();
        env->Install(ex);
    }
    // ASSERT_TRUE returns from this function only, so the test body goes on after a script has
    // failed.
    void run(const char* code) {
        luabind::LuaResult r = env->DoString(code, "test");
        ASSERT_TRUE(r.ok) << r.error;
    }
};

TEST_F(SlotExportsTest, ScriptsDriveCoinsAndFramesAndSeeOnlyTheExportedClasses) {
    run(R"(
        assert(Host.CoinFlyCount.Few == 6 and Host.CoinFlyCount.middle == 10 and Host.CoinFlyCount.many == 14)
        assert(Host.ParticleAttractor == nil and Host.ElementController == nil and Host.SkeletonEffect == nil)
        assert(Host.ScrollRectActiveHelper == nil and Host.CoinFlip == nil)
        local o = Host.SceneObject.CreateObject("coins")
        fly = o:AddComponent(Host.CoinFly)
        assert(Host.CoinFly.instance == fly)
        assert(fly.m_coinCount == 0 and #fly.m_coinFlipList == 0)
        fly.m_frameTime = 0.5
        done = 0
        fly:Fly(Host.Vector3(0, 0, 0), Host.Vector3(1, 1, 0), Host.CoinFlyCount.Few, function() done = done + 1 end)
        fly:Clear()

        local img = Host.SceneObject.CreateObject("frames")
        img:AddComponent(Host.Image)
        local anim = img:AddComponent(Host.UIFrameAnimation)
        assert(anim.fPerFrameTime > 0.19 and anim.nBeginIndex == 1 and anim.nEndIndex == 10 and anim.prefix == "_" and anim.bLoop)
        anim:SwitchAnimation(2, 4, false)
        anim:SwitchAnimation("f", 1, 2, true)
        anim:SwitchAnimation(nil, "g", 1, 3, true)
        assert(anim.prefix == "g" and anim.nEndIndex == 3)

        local fixer = img:AddComponent(Host.AnchorPosition0Fixed)
        fixer.anchorMax = Host.Vector2(1, 1)
        assert(fixer.anchorMax.x == 1)
        local zone = img:AddComponent(Host.ScrollRectZoneHideHelper)
        zone:AddItem(img)
        zone:ClearAllItem()
        zone:Active()
    )");
    // Six fixed steps of 0.25 s. done is a Lua global, unlike img and anim, which are local to the
    // first script, so the next script can still read it: 0 would mean a lost callback and 2 a
    // repeated one, even with Clear called right after Fly.
    world.runFrames(6);  // 1.5 s
    run("assert(done == 1, 'doneAction after 1.5 s')");
}

}  // namespace
