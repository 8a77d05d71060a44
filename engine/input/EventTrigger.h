// UI event-trigger entries: an object's list of (event type, callbacks). The interface event
// dispatch calls execute() with the event's data; callbacks are listeners with identity so
// one can be found and removed again.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Listener.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;

enum class EventTriggerType : int32_t {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};
inline constexpr int32_t kEventTriggerTypeCount = 17;
const char* eventTriggerTypeName(EventTriggerType type);  // "PointerEnter"…; "Unknown" outside the range

struct EventData {
    EventTriggerType type = EventTriggerType::PointerEnter;
    glm::vec2 position{0.0f};  // pointer position in screen pixels, where there is a pointer
    glm::vec2 delta{0.0f};     // pointer movement or scroll amount
    Ref<SceneObject> target;   // the object the event is for
    bool used = false;         // set by a callback that consumed the event
};

using EventCallback = Listener<EventData>;

struct EventTriggerEntry {
    EventTriggerType eventID = EventTriggerType::PointerEnter;
    std::vector<EventCallback> callback;
};

class EventTrigger : public Component {
    SLOT_CLASS(EventTrigger)
public:
    std::vector<EventTriggerEntry> triggers;

    // Calls the callbacks of every entry of that type, in entry then list order. A disabled
    // trigger or one on an inactive object receives nothing.
    void execute(EventTriggerType type, EventData& data);
};

}  // namespace engine
