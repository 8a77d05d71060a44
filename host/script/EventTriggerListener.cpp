// Entry management of EventTriggerListener.
#include "host/script/EventTriggerListener.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "luabind/Declare.h"

// Edits, on behalf of scripts, the trigger entries inherited from engine::EventTrigger. Each entry
// pairs an event type with a list of callbacks. Adding and removing both look for the first entry
// of the type and stop there, so a later entry of the same type is left alone. TestAllEvent fills
// the entries through AddListener as well, and RemoveAllListener drops entries and callbacks
// together.
SLOT_DECLARE(EventTriggerListener, "EventTriggerListener") {
    c.base<engine::EventTrigger>()
        .staticFunction<&EventTriggerListener::Get>("Get")
        .params({"go"})
        .method<&EventTriggerListener::AddListener>("AddListener")
        .params({"nType", "func"})
        .method<&EventTriggerListener::RemoveListener>("RemoveListener")
        .params({"nType", "func"})
        .method<&EventTriggerListener::RemoveAllListener>("RemoveAllListener")
        .method<&EventTriggerListener::TestAllEvent>("TestAllEvent")
        .params({"func"});
}

EventTriggerListener* EventTriggerListener::Get(engine::SceneObject& go) {
    if (auto* found = go.getComponent<EventTriggerListener>()) return found;
    return go.addComponent<EventTriggerListener>();
}

void EventTriggerListener::AddListener(int32_t nType, const engine::EventCallback& func) {
    // An empty function is dropped here, so it neither enters a list nor creates an entry.
    if (!func) return;
    const auto type = static_cast<engine::EventTriggerType>(nType);
    for (auto& e : triggers)
        if (e.eventID == type) {
            // Duplicates are kept: adding the same function twice stores it twice.
            e.callback.push_back(func);
            return;
        }
    triggers.push_back({type, {func}});
}

void EventTriggerListener::RemoveListener(int32_t nType, const engine::EventCallback& func) {
    const auto type = static_cast<engine::EventTriggerType>(nType);
    for (auto& e : triggers)
        if (e.eventID == type) {
            // Takes out every equal copy, so one removal undoes two adds. The entry stays even
            // with an empty list, and the next AddListener for that type fills it again.
            std::erase(e.callback, func);
            return;
        }
}

void EventTriggerListener::RemoveAllListener() { triggers.clear(); }

void EventTriggerListener::TestAllEvent(const engine::EventCallback& func) {
    for (int32_t t = 0; t < engine::kEventTriggerTypeCount; ++t) {
        const char* name = engine::eventTriggerTypeName(static_cast<engine::EventTriggerType>(t));
        // Identity by the name's address: one per type, so it can be removed like any other.
        AddListener(t, engine::EventCallback({this, name}, [name](const engine::EventData&) { engine::Log::info(name); }));
        if (func) AddListener(t, func);
    }
}
