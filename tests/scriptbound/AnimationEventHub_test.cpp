// AnimationEventHub: clip events named "AnimationEventFunc" reach the main environment's
// AnimationEventHub table; a missing table or function means no call and no error.
#include "ScriptFixture.h"

#include "engine/anim/AnimationPlayer.h"
#include "host/script/AnimationEventHub.h"
#include "host/script/LuaMainEnv.h"

namespace {

// Plays a clip on an object with an AnimationEventHub and checks which Lua calls result. The hub
// finds its function through the static LuaMainEnv::mLuaClientEnv, so SetUp must fill it before a
// hub is added, and TearDown releases that reference.
struct HubTest : ScriptFixture {
    void SetUp() override {
        ScriptFixture::SetUp();
        LuaMainEnv::mLuaClientEnv = env;
    }
    void TearDown() override { LuaMainEnv::mLuaClientEnv.reset(); }

    void playClip(engine::SceneObject* o) {
        auto clip = std::make_shared<engine::AnimationClip>("win", 1.0f);
        clip->addEvent({0.0f, "AnimationEventFunc", "coins"});
        // Both events fall within the two frames the tests run, so this one is reached and still
        // must not show up in the record.
        clip->addEvent({0.01f, "OtherFunction", "ignored"});
        auto* player = o->addComponent<engine::AnimationPlayer>();
        player->addClip(clip);
        player->play();
    }
};

TEST_F(HubTest, ClipEventsCallTheMainEnvironmentsFunction) {
    run(R"(
        AnimationEventHub = {}
        function AnimationEventHub.AnimationEventFunc(self, p)
            rec((self == AnimationEventHub and "" or "?") .. p)
        end
    )");
    auto* hub = obj->addComponent<AnimationEventHub>();
    // No frame has run yet, so the function was looked up while the component was being added; the
    // table must exist before that.
    ASSERT_TRUE(hub->m_LuaAnimationEventFunc.valid());
    playClip(obj);
    EXPECT_EQ(frames(2), "coins");
    hub->AnimationEventFunc("direct");
    EXPECT_EQ(calls(), "direct");
}

TEST_F(HubTest, MissingTableOrFunctionMakesNoCall) {
    for (const char* setup : {"AnimationEventHub = nil", "AnimationEventHub = { other = 1 }"}) {
        SCOPED_TRACE(setup);
        run(setup);
        // A new object for each setup, so the hub from the earlier round does not receive this
        // clip's events.
        auto* o = world.createObject("clip");
        o->addComponent<AnimationEventHub>();
        playClip(o);
        EXPECT_EQ(frames(2), "");
    }
    EXPECT_EQ(errorLines(), 0u);
}

}  // namespace
