// Pointer input: the seven mouse events from injected pointer state and a raycast from the
// main camera against box colliders.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct PointerTest : ::testing::Test {
    World world;
    std::vector<std::string> log;
    PointerInput* input = nullptr;
    using L = std::vector<std::string>;

    void SetUp() override {
        world.screen().width = 1000;
        world.screen().height = 1000;
        auto* cam = world.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform()->setPosition({0, 0, -10});
        cam->addComponent<Camera>()->orthographicSize = 5;  // 100 pixels per unit
        input = &PointerInput::of(world);
        button("A", -2);
        button("B", 2);
    }
    SceneObject* button(const char* name, float x) {
        auto* o = world.createObject(name);
        o->transform()->setPosition({x, 0, 0});
        o->addComponent<BoxCollider>();
        o->addComponent<Recorder>()->log = &log;
        return o;
    }
    // Pixel x of the world x on the screen's middle row.
    L frame(float worldX, bool pressed) {
        input->setPosition({500 + worldX * 100, 500});
        input->setPressed(pressed);
        log.clear();
        world.runFrame();
        return log;
    }
};

TEST_F(PointerTest, EventsFollowThePointerAndButton) {
    struct Step {
        float x;
        bool pressed;
        L expected;
    };
    const float none = 0;  // between the buttons
    const Step steps[] = {
        {none, false, {}},
        {-2, false, {"A:Enter", "A:Over"}},
        {-2, false, {"A:Over"}},
        {-2, true, {"A:Down", "A:Over"}},
        {-2.3f, true, {"A:Drag", "A:Over"}},
        {-2, false, {"A:Up", "A:UpAsButton", "A:Over"}},
        // Pressed on A, dragged onto B and released there: A hears drag and up, no click.
        {-2, true, {"A:Down", "A:Over"}},
        {2, true, {"A:Drag", "A:Exit", "B:Enter", "B:Over"}},
        {2, false, {"A:Up", "B:Over"}},
        {none, false, {"B:Exit"}},
        // Pressed on nothing: nobody drags.
        {none, true, {}},
        {2, true, {"B:Enter", "B:Over"}},
        {2, false, {"B:Over"}},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        EXPECT_EQ(frame(s.x, s.pressed), s.expected);
    }
}

TEST_F(PointerTest, NearestActiveColliderWins) {
    auto* front = button("Front", -2);
    front->transform()->setPosition({-2, 0, -3});
    EXPECT_EQ(frame(-2, false), (L{"Front:Enter", "Front:Over"}));
    front->setActive(false);
    EXPECT_EQ(frame(-2, false), (L{"A:Enter", "A:Over"}));  // an inactive object hears no exit
    input->hitTriggers = false;
    world.findObject("A")->getComponent<BoxCollider>()->isTrigger = true;
    EXPECT_EQ(frame(-2, false), (L{"A:Exit"}));
}

TEST_F(PointerTest, DestroyedTargetsAreDroppedQuietly) {
    frame(-2, true);
    Object::destroy(world.findObject("A"));
    EXPECT_EQ(frame(-2, true), L{});
    EXPECT_EQ(frame(-2, false), L{});
    EXPECT_EQ(input->hovered(), nullptr);
}

}  // namespace
