// A world with the engine's component classes registered, for harnesses that build templates.
#pragma once
#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/EventTrigger.h"
#include "engine/physics/Collider.h"
#include "engine/core/Camera.h"

inline engine::World& fuzzWorld() {
    static engine::World* world = [] {
        engine::Log::setEnabled(false);  // refused fields are logged: noise at a million runs
        engine::Camera::staticClass();
        engine::BoxCollider::staticClass();
        engine::EventTrigger::staticClass();
        engine::AnimationPlayer::staticClass();
        auto* w = new engine::World();
        w->makeCurrent();
        return w;
    }();
    return *world;
}
