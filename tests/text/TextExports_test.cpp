// The tween facility as the scripts reach it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/World.h"
#include "engine/core/SceneObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/RichText.h"
#include "engine/text/TextMesh.h"
#include "host/base/HostExports.h"
#include "luabind/Luabind.h"

namespace {

// Each test gets a fresh world and a fresh Lua environment, and alternates Lua chunks with frames
// of the world. Lua globals set in one chunk are still there in the next because the environment
// is shared, while locals end with their chunk.
class TextExports : public ::testing::Test {
protected:
    // The world is made current before a script can ask for objects. The cast is unchecked, so the
    // world's clock has to be a FixedStepClock; a step of 0.1 turns frame counts into tenths of a
    // second. Engine and host classes both go into the one exporter before Install, so the scripts
    // see the two sets together.
    TextExports() {
        world.makeCurrent();
        static_cast<engine::FixedStepClock&>(world.clock()).setStep(0.1);
        auto ex = std::make_shared<luabind::Exporter>();
        luabind::ExportEngineClasses(*ex);
        ExportHostClasses(*ex);
        env.Install(ex);
    }
    // A Lua assert that fails comes back as r.error and is recorded with EXPECT, so the test goes
    // on to its next chunk. Later failures may therefore only follow from the first one.
    void run(const char* script) {
        auto r = env.DoString(script, "text_test");
        EXPECT_TRUE(r.ok) << r.error;
    }
    // Declared before env, so it is destroyed after it: the Lua state and the callbacks it holds
    // go while the world still exists.
    engine::World world;
    luabind::LuaEnv env;
};

TEST_F(TextExports, TweensFromLua) {
    // What later chunks read (done, seen, called, mover, path, obj) is left global on purpose.
    // Four tweens are alive at the count: the move, the value, the delayed call and the path. The
    // last MovePath gets one point, which does not fit 3n+1, and must raise a Lua error; the % in
    // the pattern makes the plus literal.
    run(R"lua(
        local H = Host
        local o = H.SceneObject.CreateObject("coin")
        done, seen = 0, -1
        mover = H.Tween.Move(o.transform, H.Vector3(4, 0, 0), 1.0):SetEase(H.Ease.InQuad):SetId("coins")
        H.Tween.Value(0, 10, 0.5, function(v) seen = v end):SetLoops(2, H.LoopType.Yoyo)
            :OnComplete(function() done = done + 1 end)
        H.Tween.DelayedCall(0.3, function() called = true end)
        path = H.Tween.MovePath(H.SceneObject.CreateObject("p").transform,
            {H.Vector3(0, 0, 0), H.Vector3(1, 1, 0), H.Vector3(2, 1, 0), H.Vector3(3, 0, 0)}, 1.0)
        obj = o
        assert(H.Tween.ActiveCount() == 4)
        local ok, err = pcall(H.Tween.MovePath, o.transform, {H.Vector3(0, 0, 0)}, 1.0)
        assert(not ok and tostring(err):find("3n%+1"))
    )lua");
    // Half a second in, InQuad stands at 0.5 * 0.5 = 0.25, so x is 4 * 0.25 = 1. The value tween
    // has just finished its first 0.5 s leg at 10, and the 0.3 s call has fired.
    world.runFrames(5);
    run(R"lua(
        assert(math.abs(obj.transform.position.x - 1.0) < 1e-4, obj.transform.position.x)
        assert(called and math.abs(seen - 10) < 1e-4)
        assert(Host.Tween.KillId("coins") == 1 and not mover:IsActive())
    )lua");
    // The second Yoyo leg runs back from 10 to 0. OnComplete counts once for the whole tween, not
    // once per loop, and the 1 s path ends on the same frame, leaving nothing active.
    world.runFrames(5);
    run(R"lua(
        assert(done == 1 and math.abs(seen) < 1e-4)
        assert(not path:IsActive() and Host.Tween.ActiveCount() == 0)
    )lua");
}

TEST_F(TextExports, TextMeshAndFontFromLua) {
    std::ifstream in(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto font = engine::Font::Load("DejaVuSans", bytes.str(), 24);
    ASSERT_TRUE(font);
    engine::SceneObject* o = world.createObject("label");
    o->addComponent<engine::TextMesh>()->font = font;
    // The label gets its font from C++ and everything else from Lua. For a character the font
    // lacks, GetCharacterInfo still returns an info, flagged as missing, so a script has to test
    // that flag or call HasCharacter.
    run(R"lua(
        local H = Host
        local t = H.SceneObject.Find("label"):GetComponent(H.TextMesh)
        t.text = "Hi"
        t.anchor = H.TextAnchor.MiddleCenter
        t:Rebuild()
        assert(t.size.x > 0)
        local f = t.font
        local c = f:GetCharacterInfo(string.byte("H"))
        assert(c.advance > 0 and c.maxY > c.minY and not c.missing, c.advance)
        assert(f:GetCharacterInfo(0x4E2D).missing and not f:HasCharacter(0x4E2D))
        assert(f.lineHeight > 0 and f.material ~= nil)
    )lua");
    auto* rich = world.createObject("rich")->addComponent<engine::RichText>();
    rich->font = font;
    // Tags do not count as characters, so "ab" and "c" give three, and c at index 2 starts at
    // vertex 2 * 4 = 8. Index 3 is past the end and raises an error. The listener is registered on
    // the class and not on this label, so it is removed by its id before the next chunk rebuilds
    // the text.
    run(R"lua(
        local H = Host
        local r = H.SceneObject.Find("rich"):GetComponent(H.RichText)
        local seen = 0
        local id = H.RichText.AddTextChangedListener(function(label) seen = seen + 1 end)
        r.text = "<color=#00FF00>ab</color>c"
        r.alignment = H.TextAlignmentOptions.Center
        r:ForceMeshUpdate()
        assert(seen == 1 and r.characterCount == 3 and r.materialCount == 1)
        local c = r:GetCharacterInfo(2)
        assert(c.character == string.byte("c") and c.isVisible and c.vertexIndex == 8)
        assert(r:GetVertexColor(0, 0).g == 1 and r:GetVertexColor(0, 0).r == 0)
        r:SetVertexColor(0, 8, H.Color(1, 0, 0, 1))
        r:UpdateVertexData()
        assert(not pcall(r.GetCharacterInfo, r, 3))
        H.RichText.RemoveTextChangedListener(id)
    )lua");
    // Vertex 8 is the first corner of the c. Reading the engine's mesh shows that UpdateVertexData
    // carried the colour edited from Lua over to it.
    EXPECT_EQ(rich->textInfo().meshInfo[0].mesh->colors[8], glm::vec4(1, 0, 0, 1));
    // Both SetAlpha forms must leave the other channels alone. Reading fontMaterial gives the
    // label an instance of its own, so the clip rectangle written there must not show up in the
    // shared material. With auto sizing the size is searched between 4 and 400, and the result has
    // to fit the width of the rectangle.
    run(R"lua(
        local H = Host
        local r = H.SceneObject.Find("rich"):GetComponent(H.RichText)
        r.color = H.Color(0.2, 0.4, 0.6, 1)
        H.SceneObjectExtention.SetAlpha(r, 0.25)
        assert(math.abs(r.color.a - 0.25) < 1e-6 and math.abs(r.color.g - 0.4) < 1e-6)
        r:SetAlpha(0.5)
        assert(math.abs(r.color.a - 0.5) < 1e-6 and math.abs(r.color.b - 0.6) < 1e-6)
        local inst = r.fontMaterial
        assert(inst.name == r.fontSharedMaterial.name .. " (Instance)")
        inst:SetVector("_ClipRect", H.Vector4(-1, -2, 3, 4))
        assert(r.fontSharedMaterial:GetVector("_ClipRect").x == -32767)
        r.enableAutoSizing = true
        r.fontSizeMin, r.fontSizeMax = 4, 400
        r:ForceMeshUpdate()
        local rect = r.localRect
        assert(r.fontSize < 400 and r.layoutSize.x <= rect.width, r.fontSize)
    )lua");
}

TEST_F(TextExports, SkeletonFromLua) {
    engine::SkeletonAtlas atlas;
    std::string error;
    // The callback answers each page with a white texture, so no image file is needed.
    ASSERT_TRUE(engine::SkeletonAtlas::Parse(R"({"pages": [{"file": "p.png", "regions": [{"name": "r", "width": 8, "height": 8}]}]})",
                                             "p.atlas.json", atlas,
                                             [](std::string_view) { return engine::Texture::white(); }, &error)) << error;
    auto data = engine::SkeletonData::Parse(R"({"bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "r", "attachments": [{"name": "r"}]}],
        "events": ["spin"],
        "animations": {"idle": {"duration": 0.5, "events": [{"time": 0.2, "name": "spin"}]}}})",
                                            "p.skel.json", atlas, &error);
    ASSERT_TRUE(data) << error;
    world.createObject("hero")->addComponent<engine::SkeletonAnimation>()->setData(data);
    // Both callbacks write to globals, which the next chunks read. Asking for an unknown animation
    // returns false and leaves the track playing idle.
    run(R"lua(
        local s = Host.SceneObject.Find("hero"):GetComponent(Host.SkeletonAnimation)
        events, completes = {}, 0
        s:OnEvent(function(track, name) events[#events + 1] = name end)
        s:OnComplete(function(track) completes = completes + 1 end)
        assert(s:SetAnimation(0, "idle", true) and not s:SetAnimation(0, "missing", true))
        assert(s:GetCurrent(0).animationName == "idle")
    )lua");
    // With a 0.5 s animation and its event at 0.2, the event falls at 0.2 and 0.7 s and the
    // completions at 0.5 and 1.0 s.
    world.runFrames(10);  // 1 s: two loops
    run(R"lua(assert(#events == 2 and events[1] == "spin" and completes == 2, #events .. " " .. completes))lua");

    // Frozen on the first frame as a theme effect does it: track time and time scale to 0.
    run(R"lua(
        local s = Host.SceneObject.Find("hero"):GetComponent(Host.SkeletonAnimation)
        s:SetTrackTime(0, 0)
        s:SetTrackTimeScale(0, 0)
        assert(s.skeletonData.slotCount == 1 and s.skeletonData.animationNames[1] == "idle")
        s:SetSlotMaterial("s", Host.Material.Copy(s:PageMaterial(0)))
        local ok, err = pcall(s.SetSlotMaterial, s, "ghost", s:PageMaterial(0))
        assert(not ok and err:find("no slot 'ghost'"), err)
        local bad = pcall(Host.AnimationClip.Parse, '{"curves": [{"component": "SkeletonAnimation", "field": "nope", "keys": []}]}', "x")
        assert(not bad)
    )lua");
    // These frames would take the track to 0.3 s if its time scale were not zero.
    world.runFrames(3);
    run(R"lua(
        local s = Host.SceneObject.Find("hero"):GetComponent(Host.SkeletonAnimation)
        assert(s:GetCurrent(0).trackTime == 0)
    )lua");
    auto* skel = world.findObject("hero")->getComponent<engine::SkeletonAnimation>();
    ASSERT_EQ(skel->parts().size(), 1u);
    // The slot was given a copy of the page material, so its part has to draw with that copy and
    // not with the page's own.
    EXPECT_NE(skel->parts()[0].material.get(), skel->pageMaterial(0));
}

}  // namespace
