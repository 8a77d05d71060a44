// Event-trigger dispatch: every entry of the type, in order; nothing while disabled.
#include <gtest/gtest.h>

#include "engine/input/EventTrigger.h"
#include "engine/core/World.h"

using namespace engine;

// Fills one trigger with entries of two types and runs them by type. Each callback writes its tag,
// the event type and the target's name to a shared list, which shows both the order and what the
// callbacks were handed.
TEST(EventTrigger, ExecuteCallsEveryEntryOfTheTypeInOrder) {
    World world;
    auto* trigger = world.createObject("button")->addComponent<EventTrigger>();
    std::vector<std::string> calls;
    auto cb = [&](const char* tag) {
        return EventCallback({nullptr, tag}, [&calls, tag](const EventData& d) {
            calls.push_back(std::string(tag) + ":" + eventTriggerTypeName(d.type) + ":" + d.target->name());
        });
    };
    trigger->triggers.push_back({EventTriggerType::PointerClick, {cb("a"), cb("b")}});
    trigger->triggers.push_back({EventTriggerType::Drag, {cb("x")}});
    trigger->triggers.push_back({EventTriggerType::PointerClick, {cb("c")}});

    // Type and target are left unset here; execute supplies both before the callbacks read them.
    EventData data;
    trigger->execute(EventTriggerType::PointerClick, data);
    // The Drag entry between the two click entries is skipped without ending the search.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:PointerClick:button", "b:PointerClick:button", "c:PointerClick:button"}));

    calls.clear();
    trigger->setEnabled(false);
    trigger->execute(EventTriggerType::Drag, data);
    EXPECT_TRUE(calls.empty());
    EXPECT_STREQ(eventTriggerTypeName(EventTriggerType::Cancel), "Cancel");
    // A value outside the enumeration still gets a printable name.
    EXPECT_STREQ(eventTriggerTypeName(static_cast<EventTriggerType>(17)), "Unknown");
}
