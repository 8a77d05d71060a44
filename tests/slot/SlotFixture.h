// A world on a fixed-step clock (0.25 s unless a test changes it: whole steps add up exactly)
// and helpers that add a component with its fields set before it is created, as a template does.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

struct SlotFixture : ::testing::Test {
    engine::LogCapture logs;
    engine::FixedStepClock* clock = nullptr;
    std::unique_ptr<engine::World> worldHolder = [this] {
        auto c = std::make_unique<engine::FixedStepClock>(0.25);
        clock = c.get();
        return std::make_unique<engine::World>(std::move(c));
    }();
    engine::World& world = *worldHolder;

    void SetUp() override { world.makeCurrent(); }

    // A new object (under `parent`) with a T whose fields `set` writes before its hooks run.
    template <class T, class F>
    T* make(const std::string& name, F&& set, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = world.createObject(name, parent);
        o->setActive(false);
        T* t = o->addComponent<T>();
        set(*t);
        o->setActive(true);
        return t;
    }
};
