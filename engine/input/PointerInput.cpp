// Mouse events from the pointer state and a raycast per frame.
#include "engine/input/PointerInput.h"

#include <vector>

#include "engine/core/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

// Walks a snapshot of references, so a handler may add or destroy components: a destroyed one
// reads none, and one disabled by an earlier handler is skipped.
template <class F>
void sendTo(Collider* collider, F&& f) {
    if (!isAlive(collider) || !isAlive(collider->sceneObject())) return;
    SceneObject* obj = collider->sceneObject();
    std::vector<Ref<Component>> snapshot(obj->components().begin(), obj->components().end());
    for (auto& r : snapshot)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) f(*c);
}

}  // namespace

void PointerInput::pointerEvents() {
    Ref<Collider> hitRef;
    if (present_) {
        if (Camera* cam = world_->mainCamera()) {
            auto found = Physics::of(*world_).raycast(cam->screenPointToRay(position_), maxDistance, hitTriggers);
            if (found) hitRef.reset(found->collider);
        }
    }
    Collider* hit = hitRef.get();
    // Edges come from comparing with the previous call, so a press and release that both fall
    // between two calls give neither.
    const bool down = pressed_ && !wasPressed_;
    const bool up = !pressed_ && wasPressed_;
    wasPressed_ = pressed_;

    if (down) {
        // Drags and the release go to the collider pressed here, wherever the pointer moves; a
        // press over nothing stores none, so they reach nobody.
        pressedOn_.reset(hit);
        sendTo(hit, [](Component& c) { c.onPointerDown(); });
    } else if (pressed_) {
        sendTo(pressedOn_.get(), [](Component& c) { c.onPointerDrag(); });
    }
    if (up) {
        Collider* was = pressedOn_.get();
        pressedOn_.reset();
        sendTo(was, [](Component& c) { c.onPointerUp(); });
        // If the up handlers destroyed the collider, hitRef reads none and the comparison fails.
        if (was && was == hitRef.get()) sendTo(was, [](Component& c) { c.onPointerUpAsButton(); });
    }

    // Handlers above may have destroyed the hit; the reference then reads none.
    Collider* old = hovered_.get();
    // With no pointer or camera the hit is none, so the collider hovered before still gets its
    // exit.
    if (old != hitRef.get()) {
        hovered_ = hitRef;
        sendTo(old, [](Component& c) { c.onPointerExit(); });
        sendTo(hitRef.get(), [](Component& c) { c.onPointerEnter(); });
    }
    sendTo(hitRef.get(), [](Component& c) { c.onPointerOver(); });
}

}  // namespace engine
