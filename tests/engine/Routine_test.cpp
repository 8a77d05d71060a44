// Routines across frames: waits, game time and time scale, operations, cancellation.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct Host : Component {};

Routine waitThenMark(double seconds, std::vector<double>* marks, World* w) {
    co_await WaitSeconds{seconds};
    marks->push_back(w->time().time);
    co_await WaitSeconds{seconds};
    marks->push_back(w->time().time);
}

Routine countFrames(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

Routine waitOperation(std::shared_ptr<ManualOperation> op, bool* done) {
    co_await op;
    *done = true;
}

Routine child(int* steps) {
    co_await NextFrame{};
    ++*steps;
    co_await NextFrame{};
    ++*steps;
}

Routine parentRoutine(Component* on, int* steps, bool* after) {
    RoutineHandle h = on->startRoutine(child(steps));
    co_await h;
    *after = true;
}

Routine holdToken(std::shared_ptr<int> token) {
    co_await NextFrame{};
    ++*token;
}

struct RoutineTest : ::testing::Test {
    World world{std::make_unique<FixedStepClock>(0.25)};
    Host* host = nullptr;
    void SetUp() override {
        world.makeCurrent();
        host = world.createObject("host")->addComponent<Host>();
    }
};

TEST_F(RoutineTest, SecondsFollowGameTimeAndTimeScale) {
    std::vector<double> marks;
    host->startRoutine(waitThenMark(1.0, &marks, &world));
    world.runFrames(4);  // t = 1.0
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_DOUBLE_EQ(marks[0], 1.0);
    world.time().timeScale = 0.5;  // 0.125 game seconds per frame now
    world.runFrames(7);
    EXPECT_EQ(marks.size(), 1u);
    world.runFrame();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_DOUBLE_EQ(marks[1], 2.0);
}

TEST_F(RoutineTest, TimeScaleZeroStopsGameTimeAndTimedWaits) {
    std::vector<double> marks;
    host->startRoutine(waitThenMark(0.5, &marks, &world));
    world.time().timeScale = 0;
    world.runFrames(20);
    EXPECT_DOUBLE_EQ(world.time().time, 0.0);
    EXPECT_TRUE(marks.empty());
    EXPECT_GT(world.time().realtimeSinceStartup, 4.9);
}

TEST_F(RoutineTest, DisableDeactivateAndDestroyStopRoutines) {
    struct Case { const char* name; std::function<void(Host*)> stop; };
    const Case cases[] = {
        {"disable", [](Host* h) { h->setEnabled(false); }},
        {"deactivate parent", [](Host* h) { h->sceneObject()->setActive(false); }},
        {"destroy", [](Host* h) { Object::destroy(h); }},
        {"stop all", [](Host* h) { h->stopAllRoutines(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* h = world.createObject(c.name)->addComponent<Host>();
        int n = 0;
        h->startRoutine(countFrames(&n));
        world.runFrames(2);
        const int before = n;
        c.stop(h);
        world.runFrames(3);
        EXPECT_EQ(n, before);
    }
}

TEST_F(RoutineTest, StoppingOneRoutineLeavesTheOthers) {
    int a = 0, b = 0;
    RoutineHandle ha = host->startRoutine(countFrames(&a));
    host->startRoutine(countFrames(&b));
    world.runFrame();
    host->stopRoutine(ha);
    world.runFrames(3);
    EXPECT_EQ(host->runningRoutineCount(), 1u);
    EXPECT_LT(a, b);
}

TEST_F(RoutineTest, WaitsForOperationsAndOtherRoutines) {
    auto op = std::make_shared<ManualOperation>();
    bool opDone = false;
    host->startRoutine(waitOperation(op, &opDone));
    world.runFrames(3);
    EXPECT_FALSE(opDone);
    op->finish();
    world.runFrame();
    EXPECT_TRUE(opDone);

    int steps = 0;
    bool after = false;
    host->startRoutine(parentRoutine(host, &steps, &after));
    world.runFrame();
    EXPECT_FALSE(after);
    world.runFrames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(after);
}

TEST_F(RoutineTest, ReferencesReadNoneAfterDestroy) {
    auto* o = world.createObject("gone");
    auto* c = o->addComponent<Host>();
    Ref<SceneObject> ro = o;
    Ref<Host> rc = c;
    Ref<Host> copy = rc;
    EXPECT_TRUE(ro && rc);
    Object::destroy(o);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(copy.everSet());
    EXPECT_EQ(world.findObject("gone"), nullptr);
}

TEST_F(RoutineTest, PhysicsStepsRunAtTheirFixedInterval) {
    struct Stepper : Component {
        int steps = 0;
        void onPhysicsStep() override { ++steps; }
    };
    auto* s = world.createObject("s")->addComponent<Stepper>();
    world.time().fixedDeltaTime = 0.1;
    world.runFrames(4);  // 1.0 s of game time
    EXPECT_EQ(s->steps, 10);
}

}  // namespace

// A routine's frame and its state keep each other alive until the frame is destroyed; one that
// never runs must still end both (the token copy in the frame is the witness).
TEST_F(RoutineTest, RoutinesThatNeverRunReleaseTheirFrame) {
    auto token = std::make_shared<int>(0);
    { Routine dropped = holdToken(token); }
    EXPECT_EQ(token.use_count(), 1) << "dropped without being started";

    Routine replaced = holdToken(token);
    replaced = holdToken(token);
    EXPECT_EQ(token.use_count(), 2) << "move-assigned over";
    replaced = Routine();
    EXPECT_EQ(token.use_count(), 1);

    host->setEnabled(false);
    RoutineHandle refused = host->startRoutine(holdToken(token));
    EXPECT_TRUE(refused->finished());
    EXPECT_EQ(token.use_count(), 1) << "started on a disabled component";

    host->setEnabled(true);
    RoutineHandle ran = host->startRoutine(holdToken(token));
    world.runFrames(2);
    EXPECT_TRUE(ran->finished());
    EXPECT_EQ(*token, 1);
    EXPECT_EQ(token.use_count(), 1);
}
