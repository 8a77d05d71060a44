// Script access to an object's UI event-trigger entries: add and remove Lua functions per
// event type number (0 pointer enters … 16 cancel).
#pragma once
#include <cstdint>

#include "engine/input/EventTrigger.h"
#include "engine/core/SceneObject.h"

class EventTriggerListener : public engine::EventTrigger {
    SLOT_CLASS(EventTriggerListener)
public:
    // The object's listener, added if missing.
    static EventTriggerListener* Get(engine::SceneObject& go);

    // Adds func to the first entry of that type, or appends a new entry holding it.
    void AddListener(int32_t nType, const engine::EventCallback& func);
    // Removes func from the first entry of that type, if any.
    void RemoveListener(int32_t nType, const engine::EventCallback& func);
    void RemoveAllListener();
    // For every type 0..16 adds a function that logs the type's name, and func when given.
    void TestAllEvent(const engine::EventCallback& func);
};
