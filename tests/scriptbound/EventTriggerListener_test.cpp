// EventTriggerListener: entries per event type, the 17 of TestAllEvent, removal by function,
// and the Lua functions it holds keeping the environment from being disposed.
#include "ScriptFixture.h"

#include "host/script/EventTriggerListener.h"

namespace {

using ListenerTest = ScriptFixture;

// Exercises the listener from both sides: Lua adds and removes functions by numeric event type,
// while C++ fires execute and inspects the triggers list. Functions for one type share an entry
// and run in the order they were added. A held function is a live reference into the Lua
// environment, so the listener must be emptied before the environment can be disposed.
TEST_F(ListenerTest, EntriesPerTypeAndRemovalByFunction) {
    run(R"(
        l = Host.EventTriggerListener.Get(obj)
        same = Host.EventTriggerListener.Get(obj)
        function a(data) rec("a" .. data.type) end
        function b(data) rec("b" .. data.type) end
        l:AddListener(4, a)
        l:AddListener(4, b)
        l:AddListener(2, a)
    )");
    auto* l = obj->getComponent<EventTriggerListener>();
    ASSERT_EQ(obj->getComponents<EventTriggerListener>().size(), 1u);
    ASSERT_EQ(l->triggers.size(), 2u);
    EXPECT_EQ(l->triggers[0].callback.size(), 2u);

    engine::EventData click;
    // The event data starts without a type; the handlers see 4 here and 2 below, so execute fills
    // it in.
    l->execute(engine::EventTriggerType::PointerClick, click);
    EXPECT_EQ(calls(), "a4 b4");
    // Type 9 has no entry and its removal is harmless; a stays registered under type 2.
    run("l:RemoveListener(4, a) l:RemoveListener(9, a)");
    l->execute(engine::EventTriggerType::PointerClick, click);
    l->execute(engine::EventTriggerType::PointerDown, click);
    EXPECT_EQ(calls(), "b4 a2");
    run("l:RemoveAllListener()");
    EXPECT_TRUE(l->triggers.empty());
}

TEST_F(ListenerTest, TestAllEventMakesSeventeenEntriesThatLogTheirNames) {
    run("l = Host.EventTriggerListener.Get(obj) l:TestAllEvent(function(d) rec(d.type) end)");
    auto* l = obj->getComponent<EventTriggerListener>();
    ASSERT_EQ(l->triggers.size(), 17u);
    for (int t = 0; t < 17; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(static_cast<int>(l->triggers[t].eventID), t);
        // One callback logs the type's name and the other is the function passed in; an empty
        // function leaves just the logger.
        EXPECT_EQ(l->triggers[t].callback.size(), 2u);
    }
    engine::EventData data;
    l->execute(engine::EventTriggerType::Cancel, data);
    EXPECT_TRUE(logs.contains("Cancel"));
    EXPECT_EQ(calls(), "16");

    auto* fresh = world.createObject("fresh")->addComponent<EventTriggerListener>();
    fresh->TestAllEvent({});
    EXPECT_EQ(fresh->triggers.size(), 17u);
    EXPECT_EQ(fresh->triggers[0].callback.size(), 1u);
}

TEST_F(ListenerTest, HeldFunctionsRefuseDisposalUntilRemoved) {
    run("Host.EventTriggerListener.Get(obj):AddListener(0, function() end)");
    EXPECT_FALSE(env->Dispose());
    // The log points to where the held function was defined, using the chunk name given by run.
    EXPECT_TRUE(logs.containsSubstring("[string \"test\"]:1"));
    obj->getComponent<EventTriggerListener>()->RemoveAllListener();
    env->Tick();
    EXPECT_TRUE(env->Dispose());
}

}  // namespace
