// The keyboard's per-frame state from the queued key events.
#include "engine/input/KeyboardInput.h"

namespace engine {

bool KeyboardInput::post(KeyCode key, bool down) {
    if (!inRange(key)) return false;
    pending_.push_back({key, down});
    return true;
}

void KeyboardInput::pointerEvents() {
    for (KeyCode k : touched_) wentDown_[index(k)] = wentUp_[index(k)] = false;
    touched_.clear();
    events_.clear();
    // Swapped out first: a handler later in the frame may post again, for the next frame.
    events_.swap(pending_);
    size_t kept = 0;
    for (const KeyEvent& e : events_) {
        const size_t i = index(e.key);
        if (held_[i] == e.down) continue;  // a window's auto-repeat, or an up for a key not down
        held_[i] = e.down;
        heldCount_ += e.down ? 1 : -1;
        (e.down ? wentDown_ : wentUp_)[i] = true;
        touched_.push_back(e.key);
        events_[kept++] = e;
    }
    events_.resize(kept);
}

}  // namespace engine
