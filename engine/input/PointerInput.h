// Pointer input: the pointer's screen position and button, injected by the app or a test, and
// the per-frame raycast from the main camera that turns them into the seven mouse events on
// the components of the object whose collider is under the pointer.
#pragma once
#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class PointerInput : public System {
public:
    explicit PointerInput(World& world) : world_(&world) {}
    static PointerInput& of(World& world) { return world.ownedSystem<PointerInput>(); }

    // Screen pixels from the bottom left, as Camera::screenPointToRay takes them.
    void setPosition(const glm::vec2& screen) { position_ = screen; }
    void setPressed(bool pressed) { pressed_ = pressed; }
    glm::vec2 position() const { return position_; }
    bool pressed() const { return pressed_; }
    // False hides the pointer (no hover at all), as when no touch is down on a phone.
    void setPresent(bool present) { present_ = present; }
    bool hitTriggers = true;
    float maxDistance = 1.0e6f;

    Collider* hovered() const { return hovered_.get(); }

    // Per frame, in this order: pressed on the hovered collider → down; held after a down →
    // drag; released after a down → up, then up-as-button when still over that collider;
    // then hover: leaving → exit on the old one, arriving → enter, and over every frame.
    void pointerEvents() override;

private:
    World* world_;
    glm::vec2 position_{0.0f};
    bool pressed_ = false;
    bool wasPressed_ = false;
    bool present_ = true;
    Ref<Collider> hovered_;
    Ref<Collider> pressedOn_;
};

}  // namespace engine
