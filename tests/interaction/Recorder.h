// A component that writes every physics, pointer and animation event it receives into a
// shared log, as "object:event[:other]".
#pragma once
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/core/Component.h"
#include "engine/physics/Physics.h"
#include "engine/core/SceneObject.h"

// Turns engine callbacks into lines of text, so that a test can compare a run of events with a
// list of strings. The overrides hand their event word to put, which sets the object's name in
// front and, for physics events, the other object's name behind. Recorders on several objects may
// share one vector, which then holds their events in call order. The vector belongs to the test
// and must outlive the callbacks.
struct Recorder : engine::Component {
    std::vector<std::string>* log = nullptr;
    // Overwritten by enter, stay and exit alike, even while log is null.
    engine::Collision last;

    // An empty other drops the last part with its colon: "Enter" on object A gives "A:Enter".
    void put(const std::string& what, const std::string& other = {}) {
        if (log) log->push_back(sceneObject()->name() + ":" + what + (other.empty() ? "" : ":" + other));
    }
    static std::string nameOf(const engine::Collider& c) { return c.sceneObject()->name(); }
    void onTriggerEnter(engine::Collider& o) override { put("TriggerEnter", nameOf(o)); }
    void onTriggerStay(engine::Collider& o) override { put("TriggerStay", nameOf(o)); }
    void onTriggerExit(engine::Collider& o) override { put("TriggerExit", nameOf(o)); }
    void onCollisionEnter(const engine::Collision& c) override { last = c; put("CollisionEnter", other(c)); }
    void onCollisionStay(const engine::Collision& c) override { last = c; put("CollisionStay", other(c)); }
    void onCollisionExit(const engine::Collision& c) override { last = c; put("CollisionExit", other(c)); }
    void onPointerEnter() override { put("Enter"); }
    void onPointerOver() override { put("Over"); }
    void onPointerDown() override { put("Down"); }
    void onPointerDrag() override { put("Drag"); }
    void onPointerUp() override { put("Up"); }
    void onPointerExit() override { put("Exit"); }
    void onPointerUpAsButton() override { put("UpAsButton"); }
    void onAnimationEvent(const std::string& fn, const std::string& p) override { put(fn, p); }

    static std::string other(const engine::Collision& c) { return c.sceneObject ? c.sceneObject->name() : "none"; }
};
