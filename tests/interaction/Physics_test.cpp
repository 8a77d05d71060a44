// Trigger volumes and physical contacts: enter, stay and exit once per physics step, for both
// objects, with the other collider or the contact information.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct PhysicsTest : ::testing::Test {
    // One physics step per frame.
    World world{std::make_unique<FixedStepClock>(0.02)};
    std::vector<std::string> log;

    SceneObject* box(const char* name, glm::vec3 at, bool trigger = false) {
        auto* o = world.createObject(name);
        o->transform()->setPosition(at);
        o->addComponent<BoxCollider>()->isTrigger = trigger;
        o->addComponent<Recorder>()->log = &log;
        return o;
    }
    std::vector<std::string> frame() {
        log.clear();
        world.runFrame();
        return log;
    }
    using L = std::vector<std::string>;
};

TEST_F(PhysicsTest, TriggerReportsEnterStayExitToBothSides) {
    box("zone", {0, 0, 0}, true);
    auto* mover = box("ball", {5, 0, 0});
    EXPECT_EQ(frame(), L{});
    mover->transform()->setPosition({0.5f, 0, 0});
    EXPECT_EQ(frame(), (L{"zone:TriggerEnter:ball", "ball:TriggerEnter:zone"}));
    EXPECT_EQ(frame(), (L{"zone:TriggerStay:ball", "ball:TriggerStay:zone"}));
    mover->transform()->setPosition({5, 0, 0});
    EXPECT_EQ(frame(), (L{"zone:TriggerExit:ball", "ball:TriggerExit:zone"}));
    EXPECT_EQ(frame(), L{});
}

TEST_F(PhysicsTest, ContactCarriesPointNormalAndRelativeVelocity) {
    auto* floor = box("floor", {0, 0, 0});
    floor->getComponent<BoxCollider>()->size = {10, 1, 10};
    auto* crate = box("crate", {2, 2, 0});
    frame();
    crate->transform()->setPosition({2, 0.9f, 0});  // moved 1.1 down in one 0.02 s step
    EXPECT_EQ(frame(), (L{"floor:CollisionEnter:crate", "crate:CollisionEnter:floor"}));

    const Collision& c = crate->getComponent<Recorder>()->last;
    EXPECT_EQ(c.collider.get(), floor->getComponent<BoxCollider>());
    EXPECT_NEAR(c.point.x, 2.0f, 1e-4);
    EXPECT_NEAR(c.point.y, 0.45f, 1e-4);  // middle of the 0.1 overlap
    EXPECT_EQ(c.normal, glm::vec3(0, 1, 0));  // from the floor up to the crate
    EXPECT_NEAR(c.relativeVelocity.y, -55.0f, 1e-2);
    EXPECT_EQ(floor->getComponent<Recorder>()->last.normal, glm::vec3(0, -1, 0));

    EXPECT_EQ(frame(), (L{"floor:CollisionStay:crate", "crate:CollisionStay:floor"}));
    crate->transform()->setPosition({2, 3, 0});
    EXPECT_EQ(frame(), (L{"floor:CollisionExit:crate", "crate:CollisionExit:floor"}));
}

TEST_F(PhysicsTest, ColliderThatLeavesEndsItsContactsOnce) {
    // The zone's enter is matched by one exit however the ball leaves; the ball's own object,
    // on its way out, hears nothing more.
    struct Row {
        const char* how;
        void (*end)(SceneObject* ball);
    };
    const Row rows[] = {
        {"collider disabled", [](SceneObject* b) { b->getComponent<BoxCollider>()->setEnabled(false); }},
        {"object deactivated", [](SceneObject* b) { b->setActive(false); }},
        {"object destroyed", [](SceneObject* b) { Object::destroy(b); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        auto* zone = box("zone", {0, 0, 0}, true);
        Ref<SceneObject> ball(box("ball", {0.5f, 0, 0}));
        frame();
        log.clear();
        row.end(ball.get());
        world.runFrame();
        EXPECT_EQ(log, L{"zone:TriggerExit:ball"});
        EXPECT_EQ(frame(), L{});
        EXPECT_EQ(Physics::of(world).contactCount(), 0u);
        Object::destroy(zone);
        Object::destroy(ball.get());
    }
}

TEST_F(PhysicsTest, HandlerDestroyingTheOtherObjectIsSafe) {
    // A coin picked up by the zone: destroyed from inside the enter event.
    struct Picker : Component {
        void onTriggerEnter(Collider& other) override { Object::destroyImmediate(other.sceneObject()); }
    };
    auto* zone = box("zone", {0, 0, 0}, true);
    zone->addComponent<Picker>();
    box("coin", {0.2f, 0, 0});
    box("coin2", {-0.2f, 0, 0});
    frame();
    EXPECT_EQ(world.findObject("coin"), nullptr);
    EXPECT_EQ(world.findObject("coin2"), nullptr);
    EXPECT_EQ(frame(), L{});
    EXPECT_EQ(Physics::of(world).contactCount(), 0u);
}

}  // namespace
