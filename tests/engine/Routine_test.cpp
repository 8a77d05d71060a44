// Routines across frames: waits, game time and time scale, operations, cancellation.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Routines are started on a component and the world is then moved on frame by frame under a fixed
// clock, so a test knows how much game time has passed at each check. The free coroutines report
// through pointers to locals of the test, and those locals have to outlive the frames in which the
// routines still run. Checks read these locals, the handles and the running counts of host and
// world. The chain test adds a system that finishes operations at a chosen point of the frame.
struct Host : Component {};

Routine waitThenMark(double seconds, std::vector<double>* marks, World* w) {
    co_await WaitSeconds{seconds};
    marks->push_back(w->time().time);
    co_await WaitSeconds{seconds};
    marks->push_back(w->time().time);
}

Routine countFrames(int* n) {
    for (;;) {
        // Counts before it waits, so starting the routine already counts once: after one frame the
        // value is 2, not 1.
        ++*n;
        co_await NextFrame{};
    }
}

// The operation is taken by value, so the suspended routine holds its own share and the operation
// can't end before the wait does.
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
    // The child runs as a routine of its own on the same component; awaiting its handle resumes
    // the parent once the child has finished.
    RoutineHandle h = on->startRoutine(child(steps));
    co_await h;
    *after = true;
}

Routine holdToken(std::shared_ptr<int> token) {
    co_await NextFrame{};
    ++*token;
}

struct RoutineTest : ::testing::Test {
    // A step of 0.25 is exact in binary, so sums of frames can be compared with whole seconds
    // without drift.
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
    // Seven frames of 0.125 bring game time from 1.0 to 1.875, just short of the second mark; the
    // eighth lands on 2.0.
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
    // Twenty frames of 0.25 make 5 real seconds, which go on counting although the scale holds
    // game time at 0.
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
        // A fresh object for each case, because a stop may leave its component disabled, inactive
        // or destroyed.
        auto* h = world.createObject(c.name)->addComponent<Host>();
        int n = 0;
        h->startRoutine(countFrames(&n));
        world.runFrames(2);
        EXPECT_EQ(world.runningRoutineCount(), 1u);
        const int before = n;
        // After this h may be gone, so the checks below read the local counter and the world's
        // count, not h.
        c.stop(h);
        world.runFrames(3);
        EXPECT_EQ(n, before);
        EXPECT_EQ(world.runningRoutineCount(), 0u);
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
    EXPECT_EQ(world.runningRoutineCount(), 1u);
    // Both counters stand at 2 when the first routine is stopped; the other goes on to 5.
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
    // The child needs two frames in total; the extra ones leave room for the parent to resume
    // later than its child ends.
    world.runFrames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(after);
}

// Stands in for the web request system: finishes its operations one per step, either all when
// the frame begins or one per step of the transfer time after the frame.
struct FinishingSystem : System {
    std::vector<std::shared_ptr<ManualOperation>> ops;
    bool atFrameStart = false;
    // Index of the first operation not yet finished; both ways of finishing move it on, so none is
    // finished twice.
    size_t next = 0;
    void beginFrame() override {
        if (atFrameStart)
            while (next < ops.size()) ops[next++]->finish();
    }
    bool transferring() const override { return next < ops.size(); }
    // Has no bounds check of its own: it may be called only while transferring() is true.
    void transfer(int) override { ops[next++]->finish(); }
};

Routine awaitOne(std::shared_ptr<ManualOperation> op) { co_await op; }

// Three steps: a nested routine on the first operation, the second awaited directly, and a
// loop that reports each frame until the third ends.
Routine chainOfThree(std::vector<std::shared_ptr<ManualOperation>> ops, World* w, int64_t* endedInFrame) {
    co_await awaitOne(ops[0]);
    co_await ops[1];
    // One awaitable serves every pass. It resumes on the next frame or on the end of the
    // operation, so the loop has to ask isDone() to tell which it was.
    const NextFrameOrDone third{ops[2]};
    while (!ops[2]->isDone()) co_await third;
    *endedInFrame = w->time().frameCount;
}

TEST_F(RoutineTest, ChainOnThreeOperationsEndsInTheFrameTheyFinish) {
    for (bool atFrameStart : {true, false}) {
        SCOPED_TRACE(atFrameStart ? "finished as the frame begins" : "finished in the transfer time");
        FinishingSystem sys;
        sys.atFrameStart = atFrameStart;
        for (int i = 0; i < 3; ++i) sys.ops.push_back(std::make_shared<ManualOperation>());
        int64_t ended = -1;
        host->startRoutine(chainOfThree(sys.ops, &world, &ended));
        world.runFrames(2);
        ASSERT_EQ(ended, -1);
        world.addSystem(&sys);
        // A frame raises the count before the routine notes it, while transfer time after a frame
        // leaves it alone: from frame 2 the expected values are 3 and 2.
        const int64_t frame = world.time().frameCount + (atFrameStart ? 1 : 0);
        if (atFrameStart) world.runFrame();
        else world.runTransferTime(std::chrono::steady_clock::now() + std::chrono::hours(1));
        EXPECT_EQ(ended, frame);
        EXPECT_EQ(host->runningRoutineCount(), 0u);
        // The world was given a plain pointer and outlives sys, so it has to let go before the
        // loop body ends.
        world.removeSystem(&sys);
    }
}

TEST_F(RoutineTest, SecondPassLeavesFrameAndTimeWaitsToTheFrame) {
    auto op = std::make_shared<ManualOperation>();
    int frames = 0;
    std::vector<double> marks;
    bool opDone = false;
    host->startRoutine(countFrames(&frames));
    host->startRoutine(waitThenMark(1.0, &marks, &world));
    host->startRoutine(waitOperation(op, &opDone));
    world.runFrame();
    op->finish();
    world.runTransferRoutines();
    EXPECT_TRUE(opDone);
    // A second pass that also resumed frame waits would make this 3.
    EXPECT_EQ(frames, 2);  // started, then the one frame
    EXPECT_TRUE(marks.empty());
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
    // The copy was made before the destroy and must notice it too; everSet() then tells a lost
    // target from a reference that never had one.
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
    // 0.1 doesn't divide the 0.25 frame, so the remainder has to carry over: dropping it would
    // give 2 steps a frame and 8 in all.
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
    // The test's own token plus the copy in the new frame; had the replaced frame survived, this
    // would read 3.
    EXPECT_EQ(token.use_count(), 2) << "move-assigned over";
    replaced = Routine();
    EXPECT_EQ(token.use_count(), 1);

    host->setEnabled(false);
    RoutineHandle refused = host->startRoutine(holdToken(token));
    // A refused start still returns a handle that can be asked, and it reads as finished from the
    // outset.
    EXPECT_TRUE(refused->finished());
    EXPECT_EQ(token.use_count(), 1) << "started on a disabled component";

    host->setEnabled(true);
    RoutineHandle ran = host->startRoutine(holdToken(token));
    world.runFrames(2);
    EXPECT_TRUE(ran->finished());
    EXPECT_EQ(*token, 1);
    // The handle is still held here, so a finished routine gives up its frame without waiting for
    // its handles to go.
    EXPECT_EQ(token.use_count(), 1);
}
