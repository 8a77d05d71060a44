// Keyboard input: key events posted by a window or injected by a script or a test, taken in at
// the frame's input step, and the per-frame state read from them (held, went down, went up).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/World.h"

namespace engine {

// Printable keys carry their character's code (letters lower case), the rest numbers above 255.
enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift = 304, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
};
inline constexpr int kKeyCodeLimit = 512;  // codes are below this

struct KeyEvent {
    KeyCode key = KeyCode::None;
    bool down = false;
};

class KeyboardInput : public System {
public:
    explicit KeyboardInput(World&) {}
    static KeyboardInput& of(World& world) { return world.ownedSystem<KeyboardInput>(); }

    // Queues a key going down or up; frames see it from the next input step on, in posting
    // order. False (nothing queued) for a code outside the key range. Main thread only.
    bool post(KeyCode key, bool down);

    // This frame's state: held down now; went down (or up) at least once during the frame. A
    // press and release posted between two frames read as down and up in one frame, not held.
    bool held(KeyCode key) const { return inRange(key) && held_[index(key)]; }
    bool wentDown(KeyCode key) const { return inRange(key) && wentDown_[index(key)]; }
    bool wentUp(KeyCode key) const { return inRange(key) && wentUp_[index(key)]; }
    bool anyHeld() const { return heldCount_ > 0; }
    // The events taken in this frame, in order (a repeat of a held key is not an event).
    const std::vector<KeyEvent>& events() const { return events_; }

    void pointerEvents() override;

private:
    static bool inRange(KeyCode key) { return static_cast<int>(key) > 0 && static_cast<int>(key) < kKeyCodeLimit; }
    static size_t index(KeyCode key) { return static_cast<size_t>(key); }

    std::vector<KeyEvent> pending_;
    std::vector<KeyEvent> events_;
    std::vector<KeyCode> touched_;  // keys whose went-down/up flags are set, to clear next frame
    bool held_[kKeyCodeLimit] = {};
    bool wentDown_[kKeyCodeLimit] = {};
    bool wentUp_[kKeyCodeLimit] = {};
    int heldCount_ = 0;
};

}  // namespace engine
