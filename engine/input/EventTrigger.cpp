// Event-trigger dispatch.
#include "engine/input/EventTrigger.h"

#include "engine/core/SceneObject.h"

namespace engine {

const char* eventTriggerTypeName(EventTriggerType type) {
    static const char* const names[kEventTriggerTypeCount] = {
        "PointerEnter", "PointerExit", "PointerDown",  "PointerUp",   "PointerClick",
        "Drag",         "Drop",        "Scroll",       "UpdateSelected", "Select",
        "Deselect",     "Move",        "InitializePotentialDrag", "BeginDrag", "EndDrag",
        "Submit",       "Cancel"};
    auto i = static_cast<int32_t>(type);
    // The range check runs before the index, so a value cast from outside the enum, such as -1 or
    // 17, gives "Unknown" instead of reading past the table.
    return i >= 0 && i < kEventTriggerTypeCount ? names[i] : "Unknown";
}

const ClassInfo& EventTrigger::staticClass() {
    static const ClassInfo& c = ClassBuilder<EventTrigger>("EventTrigger").done();
    return c;
}
SLOT_REGISTER(EventTrigger);

void EventTrigger::execute(EventTriggerType type, EventData& data) {
    if (!isActiveAndEnabled()) return;
    data.type = type;
    // A target set by the caller is kept; only an empty one becomes this trigger's own object.
    if (!data.target) data.target.reset(sceneObject());
    // Copies: a callback may add or remove entries and listeners.
    std::vector<EventCallback> calls;
    for (auto& e : triggers)
        if (e.eventID == type) calls.insert(calls.end(), e.callback.begin(), e.callback.end());
    // A callback may destroy this trigger; the reference then reads none and the remaining copied
    // calls are dropped.
    Ref<EventTrigger> self(this);
    for (auto& f : calls) {
        if (!self) return;
        f(data);
    }
}

}  // namespace engine
