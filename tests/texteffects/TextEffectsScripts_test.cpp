// The text mesh's buffers and change event and the emoji picker's callback as scripts use them.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/text/TextSpriteSheet.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "host/text/CustomerTextMesh.h"
#include "host/text/RichTextEmojShow.h"
#include "tests/luabind/LuaTestEnv.h"
#include "tests/text/DemoFont.h"

namespace {

using namespace engine;

// The Lua environment and world come from the base fixture. label() publishes its text mesh as the
// Lua global t, so a script and the returned pointer work on the same component and either side
// can check what the other did.
struct TextScripts : luabind_test::LuaTest {
    std::shared_ptr<Font> font = texttest::demoFont(16);
    CustomerTextMesh* label(const std::string& text) {
        auto* t = world.createObject("label")->addComponent<CustomerTextMesh>();
        t->m_Font = font;
        t->m_Text = text;
        // Built here, so the buffers already hold the label's quads when a script first reads
        // them.
        t->ForceUpdateMesh();
        env->SetGlobal("t", t);
        return t;
    }
};

TEST_F(TextScripts, ColoursReadAndWriteAsAListAndShortBuffersAreEvenedOut) {
    CustomerTextMesh* t = label("12");
    t->m_Color = {255, 128, 0, 255};
    t->ForceUpdateMesh();
    // Two characters of four vertices each give the 8 entries. c is changed in Lua first and
    // reaches the mesh by the assignment back to t.colors32. Lua counts from 1, so c[2] is
    // colors32[1] below.
    run(R"(
        local c = t.colors32
        assert(#c == #t.vertices and #c == 8, #c)
        assert(c[1].r == 1, "r")
        assert(math.abs(c[1].g - 128 / 255) < 1e-6, "g")
        assert(c[1].b == 0, "b")
        assert(c[8].a == 1, "a")
        c[2] = Host.Color(0, 1, 0, 0.5)
        c[3] = Host.Color(2, -1, 0 / 0, 1)  -- clamped, NaN as 0
        t.colors32 = c
    )");
    // Alpha 0.5 * 255 = 127.5 is rounded up to 128.
    EXPECT_EQ(t->colors32[1], glm::u8vec4(0, 255, 0, 128));
    EXPECT_EQ(t->colors32[2], glm::u8vec4(255, 0, 0, 255));
    // Lists shorter than the vertex buffer, then a rebuild that needs no more room: every buffer
    // is written in full (it once wrote past the end of the shorter ones).
    run(R"(
        t.colors32 = {}
        t.uvs0 = {}
        t.text = "34"
        assert(#t.colors32 == 8 and #t.uvs0 == 8 and math.abs(t.colors32[8].g - 128 / 255) < 1e-6)
    )");
}

// The counts traced: the first text change calls a and c once each, although b fails between them.
// With a removed, the next update brings c to 2. The last two updates bring c to 4 but once only
// to 1, since it took itself off during its first call.
TEST_F(TextScripts, ChangeEventCallsEachCallbackOnceAndSurvivesOneThatFails) {
    CustomerTextMesh* t = label("1");
    run(R"(
        calls = { a = 0, c = 0 }
        a = function() calls.a = calls.a + 1 end
        b = function() error("bad listener") end
        c = function() calls.c = calls.c + 1 end
        local ev = t.mProperityChangedEvent
        ev:add(a) ev:add(b) ev:add(c)
        ev:add(a)  -- already there
        assert(ev.count == 3, ev.count)
        t.text = "2"
        assert(calls.a == 1 and calls.c == 1)
        t.mProperityChangedEvent:remove(a)
        t.mProperityChangedEvent:remove(function() end)  -- never added: nothing
        t:ForceUpdateMesh()
        assert(calls.a == 1 and calls.c == 2 and t.mProperityChangedEvent.count == 2)
        -- one that removes itself while being called
        once = function() calls.once = (calls.once or 0) + 1; t.mProperityChangedEvent:remove(once) end
        t.mProperityChangedEvent:add(once)
        t:ForceUpdateMesh()
        t:ForceUpdateMesh()
        assert(calls.once == 1 and calls.c == 4)
    )");
    // The listener's error ends up in the log and does not come out of the update, which is why
    // the script above could run to its end.
    EXPECT_TRUE(log.containsSubstring("bad listener"));
    EXPECT_EQ(env->LiveCallbacks().size(), 2u);  // b and c; a and once were released
    // A global keeps the event within the script's reach after its label is destroyed.
    run("ev = t.mProperityChangedEvent");
    Object::destroy(t->sceneObject());
    world.runFrame();
    EXPECT_TRUE(env->LiveCallbacks().empty());
    // A late add has to fail with the reason in its message.
    const std::string err = fail("ev:add(function() end)");
    EXPECT_NE(err.find("destroyed"), std::string::npos) << err;
}

TEST_F(TextScripts, EmojiClickCallbackReadsBackAsTheFunctionSet) {
    auto sheet = std::make_shared<TextSpriteSheet>();
    sheet->texture = std::make_shared<Texture>(32, 32, std::vector<uint8_t>(32 * 32 * 4, 255));
    // The only sprite has index 0 but id 5, so the 5 picked below proves that the click passes the
    // id and not the place in the list.
    sheet->sprites = {{5, "coin", {0, 0, 32, 32}}};
    SceneObject* panel = world.createObject("panel");
    SceneObject* items = world.createObject("items", panel);
    items->addComponent<RectTransform>();
    SceneObject* templ = world.createObject("emoji", panel);
    templ->addComponent<RectTransform>();
    templ->addComponent<RawImage>();
    templ->addComponent<Button>();
    auto* picker = panel->addComponent<RichTextEmojShow>();
    picker->mItemParent = items->transform();
    picker->mEmojTemplate = templ;
    picker->mSpriteAsset = sheet;
    env->SetGlobal("picker", picker);
    run(R"(
        assert(picker.mClickFunc == nil)
        onEmoji = function(id) picked = id end
        picker.mClickFunc = onEmoji
        assert(rawequal(picker.mClickFunc, onEmoji))
    )");
    // The picker has filled its item parent by the end of this frame: one child for the one
    // sprite.
    world.runFrame();
    ASSERT_EQ(items->transform()->childCount(), 1);
    items->transform()->child(0)->sceneObject()->getComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(env->GetGlobal<int64_t>("picked"), 5);
    // Setting nil has to release the Lua function as well, or it would stay among the live
    // callbacks.
    run("picker.mClickFunc = nil assert(picker.mClickFunc == nil)");
    EXPECT_TRUE(env->LiveCallbacks().empty());
}

}  // namespace
