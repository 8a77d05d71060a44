// Scripts that push the skeleton, tween, particle and text exports to their limits: callbacks
// that change or destroy what runs them, numbers that are not numbers, and values that would
// take forever or ask for all memory. Each must end with an error or a bounded result.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "host/base/HostExports.h"
#include "luabind/Luabind.h"

namespace {

// Runs Lua scripts against real engine objects and checks that extreme input ends in a named error
// or a capped result. The constructor builds a world, exports the engine and host classes to Lua,
// and gives an object called "hero" a small skeleton with a looping and a one-shot animation. Each
// test then mixes run(), which executes a script, with direct C++ calls on the same world, so
// either side can check what the other did.
class HostileScripts : public ::testing::Test {
protected:
    HostileScripts() {
        world.makeCurrent();
        // The cast is unchecked, so it relies on the world's clock being a FixedStepClock. The
        // step of 0.1 makes the amount of work per frame predictable.
        static_cast<engine::FixedStepClock&>(world.clock()).setStep(0.1);
        auto ex = std::make_shared<luabind::Exporter>();
        luabind::ExportEngineClasses(*ex);
        ExportHostClasses(*ex);
        env.Install(ex);
        engine::SkeletonAtlas atlas;
        std::string error;
        // gtest's ASSERT macros can't be used in a constructor, so a parse failure is only
        // recorded here and setup carries on.
        EXPECT_TRUE(engine::SkeletonAtlas::Parse(
            R"({"pages": [{"file": "p.png", "regions": [{"name": "r", "width": 8, "height": 8}]}]})", "p.atlas.json", atlas,
            [](std::string_view) { return engine::Texture::white(); }, &error)) << error;
        // An event at the start of each loop and one inside it; one loop and a one-shot.
        data = engine::SkeletonData::Parse(R"({"bones": [{"name": "root"}],
            "slots": [{"name": "s", "bone": "root", "attachment": "r", "attachments": [{"name": "r"}]}],
            "events": ["start", "mid"],
            "animations": {"loop": {"duration": 0.5, "events": [{"time": 0, "name": "start"}, {"time": 0.2, "name": "mid"}]},
                           "once": {"duration": 0.3}}})",
                                           "p.skel.json", atlas, &error);
        EXPECT_TRUE(data) << error;
        world.createObject("hero")->addComponent<engine::SkeletonAnimation>()->setData(data);
    }
    // A failed Lua assert comes back in r.error and becomes a non-fatal failure, so the C++ after
    // the call still runs. Globals set by one script stay visible to the next one in the same
    // test.
    void run(const char* script) {
        auto r = env.DoString(script, "hostile_test");
        EXPECT_TRUE(r.ok) << r.error;
    }
    // Members are destroyed in reverse order, so the Lua environment goes before the world whose
    // objects hold its callbacks.
    engine::World world;
    luabind::LuaEnv env;
    std::shared_ptr<engine::SkeletonData> data;
};

// Advancing by 0.3 passes the loop's events at 0 and 0.2. The handler answers an event on track 0
// by starting track 40 and clearing track 0, the one being reported, so the step must not rely on
// references into the track list.
TEST_F(HostileScripts, SkeletonCallbacksMayChangeTracksAndDestroyTheirObject) {
    run(R"lua(
        local s = Host.SceneObject.Find("hero"):GetComponent(Host.SkeletonAnimation)
        events = 0
        -- Each event starts animations on tracks far above the current count: the track list
        -- grows under the step that reports the event.
        s:OnEvent(function(track, name)
            events = events + 1
            assert(s:SetAnimation(track + 40, "loop", true))
            s:ClearTrack(0)
        end)
        assert(s:SetAnimation(0, "loop", true))
        s:Advance(0.3)
        assert(events >= 2, events)

    )lua");
    // "once" lasts 0.3, so Advance(1.0) runs past its end and must complete it exactly once, even
    // though the handler destroys the owner.
    world.createObject("doomed")->addComponent<engine::SkeletonAnimation>()->setData(data);
    // The completion destroys the object in the middle of the component's own update.
    run(R"lua(
        local o = Host.SceneObject.Find("doomed")
        local d = o:GetComponent(Host.SkeletonAnimation)
        completed = 0
        d:OnComplete(function() completed = completed + 1; Host.Object.DestroyImmediate(o) end)
        assert(d:SetAnimation(0, "once", false))
        d:Advance(1.0)
        assert(completed == 1 and Host.SceneObject.Find("doomed") == nil)
    )lua");
    // Frames after the destruction would bring out a reference to the dead component left in the
    // world's update.
    world.runFrames(3);
}

// Each row holds a function name, a call that must fail and a word its error must contain, so a
// script author learns both the function and the bad argument. Advance refuses 1e300 yet accepts
// 1e9 further down, so finite values have a limit as well.
TEST_F(HostileScripts, SkeletonTimesAndTracksOutOfRangeAreRefusedOrBounded) {
    // In the second half, 1e9 divided by the 0.5 loop length is two billion loops in one step.
    // Reporting them all would take far too long, so the ceilings are 264 events and 132
    // completions over both Advance calls.
    run(R"lua(
        local s = Host.SceneObject.Find("hero"):GetComponent(Host.SkeletonAnimation)
        local refused = {
            {"SetAnimation", function() return s:SetAnimation(2 ^ 31 - 1, "loop", true) end, "track"},
            {"SetAnimation", function() return s:SetAnimation(-1, "loop", true) end, "track"},
            {"AddAnimation", function() return s:AddAnimation(1 << 20, "loop", true, 0) end, "track"},
            {"Advance", function() return s:Advance(0 / 0) end, "delta"},
            {"Advance", function() return s:Advance(1e300) end, "delta"},
            {"SetTrackTime", function() s:SetAnimation(0, "loop", true); return s:SetTrackTime(0, 0 / 0) end, "time"},
            {"SetTrackTimeScale", function() return s:SetTrackTimeScale(0, -1 / 0) end, "scale"},
        }
        for _, c in ipairs(refused) do
            local ok, err = pcall(c[2])
            assert(not ok and tostring(err):find(c[1], 1, true) and tostring(err):find(c[3], 1, true), c[1] .. ": " .. tostring(err))
        end
        -- A track time far ahead: one step past two billion loops reports a bounded number of them.
        events, completes = 0, 0
        s:OnEvent(function() events = events + 1 end)
        s:OnComplete(function() completes = completes + 1 end)
        assert(s:SetAnimation(0, "loop", true))
        s:SetTrackTime(0, 1e9)
        s:Advance(1)
        s:Advance(1e9)
        assert(events > 0 and events <= 4 * 66 and completes <= 2 * 66, events .. " " .. completes)
    )lua");
}

TEST_F(HostileScripts, EndlessTweensWithTinyCyclesAndParticleFloodsEnd) {
    // With a cycle of 1e-12, a step of 0.1 spans about 1e11 cycles, too many to walk one by one.
    // The NaN sits in the second path point, and the error must count from one. pulse is left
    // global for the script at the end.
    run(R"lua(
        local o = Host.SceneObject.CreateObject("pulse")
        pulse = Host.Tween.Scale(o.transform, Host.Vector3(2, 2, 2), 1e-12):SetLoops(-1, Host.LoopType.Yoyo)
        local ok, err = pcall(Host.Tween.MovePath, o.transform,
            {Host.Vector3(0, 0, 0), Host.Vector3(0 / 0, 1, 0), Host.Vector3(2, 1, 0), Host.Vector3(3, 0, 0)}, 1)
        assert(not ok and tostring(err):find("MovePath") and tostring(err):find("point 2"), tostring(err))
    )lua");
    auto* o = world.createObject("sparks");
    auto* sparks = o->addComponent<engine::ParticleSystem>();
    // At 0.1 per frame this asks for 100 million particles each frame, so maxParticles alone
    // decides the count.
    sparks->rateOverTime = 1e9f;
    sparks->maxParticles = 500;
    sparks->Play();
    world.runFrames(3);
    EXPECT_EQ(sparks->particleCount(), 500);
    sparks->maxParticles = 2'000'000'000;  // a script's limit: room grows with use, not up front
    // No frame runs between this and the check, so nothing expires or is added by the rate: 500
    // plus 10 is 510.
    sparks->Emit(10);
    EXPECT_EQ(sparks->particleCount(), 510);
    // s.x == s.x is false only for NaN. The yoyo swings between scale 1 and 2, so whatever phase
    // it has reached must lie in that range.
    run(R"lua(
        assert(pulse:IsActive() and pulse:CompletedLoops() > 0)
        local s = Host.SceneObject.Find("pulse").transform.localScale
        assert(s.x == s.x and s.x >= 1 and s.x <= 2, s.x)
    )lua");
}

TEST_F(HostileScripts, VertexColoursMustBeNumbers) {
    std::ifstream in(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto* label = world.createObject("label")->addComponent<engine::RichText>();
    label->font = engine::Font::Load("DejaVuSans", bytes.str(), 24);
    // Stops the test here, since the script below needs glyphs to colour.
    ASSERT_TRUE(label->font);
    label->text = "Hi";
    // Finite values out of range are clamped, 2 to 1 and -1 to 0, while NaN and both infinities
    // must raise an error. ForceMeshUpdate comes first because no frame has run to build the
    // text's vertices.
    run(R"lua(
        local t = Host.SceneObject.Find("label"):GetComponent(Host.RichText)
        t:ForceMeshUpdate()
        t:SetVertexColor(0, 0, Host.Vector4(2, -1, 0.5, 1))  -- clamped, as before
        local c = t:GetVertexColor(0, 0)
        assert(c.r == 1 and c.g == 0, tostring(c.r))
        for _, bad in ipairs({0 / 0, 1 / 0, -1 / 0}) do
            local ok, err = pcall(t.SetVertexColor, t, 0, 0, Host.Vector4(bad, 0, 0, 1))
            assert(not ok and tostring(err):find("SetVertexColor") and tostring(err):find("color"), tostring(err))
        end
    )lua");
}

}  // namespace
