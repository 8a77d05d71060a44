// Tweens: ease values, loops, delays, time scale, Bézier speed, kills and completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"

namespace {

using namespace engine;

TEST(Ease, ValuesAtQuarterHalfAndThreeQuarters) {
    struct Row {
        Ease ease;
        float at25, at50, at75;
    };
    // The expected values can be worked out by hand: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375,
    // and InOutCubic there is 4 * 0.25^3 = 0.0625. OutBack at 0.5 has u = -0.5, so 1 + 0.25 *
    // 0.35079 = 1.0877; going above 1 before settling is part of that curve, so results must not
    // be clamped.
    const Row rows[] = {
        {Ease::Linear, 0.25f, 0.5f, 0.75f},
        {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
        {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
        {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
        {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
        {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
        {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
        // 1 + u^2((s+1)u + s), u = t-1, s = 1.70158
        {Ease::OutBack, 0.81741f, 1.08770f, 1.06414f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.ease));
        EXPECT_NEAR(evaluateEase(r.ease, 0.25f), r.at25, 1e-4f);
        EXPECT_NEAR(evaluateEase(r.ease, 0.5f), r.at50, 1e-4f);
        EXPECT_NEAR(evaluateEase(r.ease, 0.75f), r.at75, 1e-4f);
        // Every curve has to start at 0 and end at 1, or a tween would jump at its ends.
        EXPECT_NEAR(evaluateEase(r.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(evaluateEase(r.ease, 1.0f), 1.0f, 1e-6f);
    }
    Ease e{};
    EXPECT_TRUE(easeFromName("OutBack", e));
    EXPECT_EQ(e, Ease::OutBack);
    // Names are matched with their exact case.
    EXPECT_FALSE(easeFromName("outback", e));
}

// The clock advances 0.1 s per frame, so the tests give times as frame counts. The cast needs the
// world to have a FixedStepClock.
struct TweenFixture : ::testing::Test {
    TweenFixture() {
        world.makeCurrent();
        static_cast<FixedStepClock&>(world.clock()).setStep(0.1);
    }
    World world;
    // This refers to the system belonging to world, so it has to be declared after it.
    TweenSystem& tweens = TweenSystem::of(world);
};

TEST_F(TweenFixture, ValueTweenEasesAndCompletesOnce) {
    float v = -1;
    int completed = 0;
    auto h = tweens.value(10, 20, 1.0f, [&](float x) { v = x; });
    tweens.setEase(h, Ease::InQuad);
    tweens.setOnComplete(h, [&] { ++completed; });
    // Halfway through, InQuad gives 0.25, so the value is 10 + 10 * 0.25 = 12.5.
    world.runFrames(5);
    EXPECT_NEAR(v, 12.5f, 1e-4f);
    EXPECT_TRUE(tweens.isActive(h));
    // This runs one frame past the end. The value has to stop exactly at 20, and the extra frame
    // must not call the completion again.
    world.runFrames(6);
    EXPECT_FLOAT_EQ(v, 20.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tweens.isActive(h));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenFixture, BackAndForthLoopPhaseAfterTwoPointThreeCycles) {
    float v = 0;
    auto h = tweens.valueInto(&v, 0, 1, 1.0f);
    // A loop count of -1 repeats without end, so this tween never completes by itself.
    tweens.setLoops(h, -1, LoopType::Yoyo);
    world.runFrames(23);  // cycles 0 forward, 1 back, 2 forward at 0.3
    EXPECT_NEAR(v, 0.3f, 1e-4f);
    EXPECT_EQ(tweens.completedLoops(h), 2);
    // After 33 frames the tween is in cycle 3. Odd cycles run backward, so 0.3 of the way gives 1
    // - 0.3 = 0.7.
    world.runFrames(10);  // 3.3: backward at 0.3 of the way -> 0.7
    EXPECT_NEAR(v, 0.7f, 1e-4f);

    float r = 0;
    auto restart = tweens.valueInto(&r, 0, 1, 1.0f);
    tweens.setLoops(restart, 3, LoopType::Restart);
    int done = 0;
    tweens.setOnComplete(restart, [&] { ++done; });
    // At 1.3 s the second cycle has started again from 0 and stands at 0.3.
    world.runFrames(13);
    EXPECT_NEAR(r, 0.3f, 1e-4f);
    // By 3.3 s all three cycles are over. The value rests at the end, not back at the start, and
    // the completion has run once for the set.
    world.runFrames(20);
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenFixture, DelayAndTimeScale) {
    float scaled = 0, unscaled = 0;
    auto a = tweens.valueInto(&scaled, 0, 1, 1.0f);
    auto b = tweens.valueInto(&unscaled, 0, 1, 1.0f);
    tweens.setIgnoreTimeScale(b, true);
    tweens.setDelay(a, 0.25f);
    // Each frame is now 0.05 s of game time but still 0.1 s of real time, which is what separates
    // the two tweens.
    world.time().timeScale = 0.5;
    world.runFrames(4);  // a: 0.2 game s, still inside its delay; b: 0.4 real s
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.4f, 1e-4f);
    world.runFrames(2);  // a: 0.3 game s -> 0.05 past its delay
    EXPECT_NEAR(scaled, 0.05f, 1e-4f);

    std::vector<int> calls;
    // The delay lies between the third frame at 0.3 s and the fourth at 0.4 s, so rounding in the
    // summed steps cannot change which frame fires. Six frames have already run, which makes it
    // frame 10.
    tweens.delayedCall(0.35f, [&] { calls.push_back(int(world.time().frameCount)); });
    world.time().timeScale = 1;
    world.runFrames(5);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], 10);  // fourth frame after it was made
}

TEST_F(TweenFixture, MoveScaleAndFadeStartFromTheTargetsValueWhenTheDelayEnds) {
    SceneObject* o = world.createObject("mover");
    auto* sprite = o->addComponent<SpriteRenderer>();
    o->transform()->setPosition({1, 0, 0});
    auto m = tweens.move(o->transform(), {3, 0, 0}, 1.0f);
    tweens.setDelay(m, 0.2f);
    tweens.scale(o->transform(), {2, 2, 2}, 0.5f);
    tweens.fade(sprite, 0.0f, 1.0f);
    world.runFrame();
    // The move has to read its start when its delay ends, not when it is created. Halfway from 2
    // to 3 is 2.5; a start read at creation would give 2.
    o->transform()->setPosition({2, 0, 0});  // moved before the delay ends
    world.runFrames(6);                      // 0.5 s into the move
    EXPECT_NEAR(o->transform()->position().x, 2.5f, 1e-4f);
    EXPECT_NEAR(o->transform()->localScale().y, 2.0f, 1e-5f);
    // The fade has no delay, so after 0.7 s the alpha has gone from 1 to 0.3.
    EXPECT_NEAR(sprite->color().a, 0.3f, 1e-4f);

    SceneObject* ui = world.createObject("label");
    auto* image = ui->addComponent<Image>();
    tweens.fade(image, 0.5f, 0.5f);
    world.runFrames(5);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
}

TEST_F(TweenFixture, BezierPathMovesAtConstantArcLengthSpeed) {
    auto path = std::make_shared<BezierPath>();
    // Control points bunched at the start: a raw parameter walk would crawl, then rush.
    ASSERT_TRUE(path->setPoints({{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 4, 0}, {10, 0, 0}}));
    std::string error;
    // Two points do not fit 3n+1; the valid counts begin at 4 and go on with 7 and 10.
    EXPECT_FALSE(BezierPath().setPoints({{0, 0, 0}, {1, 1, 1}}, &error));
    EXPECT_NE(error.find("3n+1"), std::string::npos);

    SceneObject* o = world.createObject("coin");
    tweens.movePath(o->transform(), path, 2.0f);
    // The position before the first frame is kept too, so the first step can be measured like the
    // others.
    std::vector<glm::vec3> seen{o->transform()->position()};
    for (int i = 0; i < 20; ++i) {
        world.runFrame();
        seen.push_back(o->transform()->position());
    }
    EXPECT_NEAR(glm::distance(seen.back(), glm::vec3(10, 0, 0)), 0.0f, 1e-4f);
    // Arc length reached, from a fine walk of the raw curve (x grows along this one).
    std::vector<std::pair<float, float>> arcAtX{{0.0f, 0.0f}};
    glm::vec3 prev = path->pointAtParameter(0);
    // Adding up 20000 short chords gives a length that does not rely on the path's own measuring,
    // paired with the x at which it is reached.
    for (int k = 1; k <= 20000; ++k) {
        const glm::vec3 p = path->pointAtParameter(float(k) / 20000.0f);
        arcAtX.emplace_back(p.x, arcAtX.back().second + glm::distance(prev, p));
        prev = p;
    }
    const float total = arcAtX.back().second;
    EXPECT_NEAR(path->length(), total, total * 0.001f);
    // Turns an x into the arc length reached there. The search needs the table sorted by x, which
    // holds because x grows along this curve. The -1 sorts before any real length, so an equal x
    // finds its own entry, and an x past the last entry gives the total.
    auto arcOf = [&](float x) {
        auto it = std::lower_bound(arcAtX.begin(), arcAtX.end(), std::make_pair(x, -1.0f));
        return it == arcAtX.end() ? total : it->second;
    };
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        // Twenty frames cover the 2 s, so each should travel a twentieth of the length, here
        // within 1 percent.
        const float step = arcOf(seen[size_t(i)].x) - arcOf(seen[size_t(i) - 1].x);
        EXPECT_NEAR(step, total / 20.0f, total / 20.0f * 0.01f);
    }
}

TEST_F(TweenFixture, KillByTargetByIdAndByHandle) {
    SceneObject* a = world.createObject("a");
    SceneObject* b = world.createObject("b");
    tweens.move(a->transform(), {5, 0, 0}, 1.0f);
    tweens.scale(a->transform(), {3, 3, 3}, 1.0f);
    float valueOnA = 0;
    // The last argument ties this callback tween to a's transform, so killTarget counts it along
    // with the move and the scale.
    auto v = tweens.value(0, 1, 1.0f, [&](float x) { valueOnA = x; }, a->transform());
    auto onB = tweens.move(b->transform(), {5, 0, 0}, 1.0f);
    world.runFrames(2);
    const glm::vec3 posA = a->transform()->position();
    EXPECT_EQ(tweens.killTarget(a->transform()), 3);
    EXPECT_FALSE(tweens.isActive(v));
    world.runFrames(3);
    EXPECT_EQ(a->transform()->position(), posA);
    // A plain kill leaves the value where it was, 0.2 after two frames.
    EXPECT_NEAR(valueOnA, 0.2f, 1e-4f);
    EXPECT_TRUE(tweens.isActive(onB));

    int completed = 0;
    float x = 0, y = 0;
    auto t1 = tweens.valueInto(&x, 0, 8, 1.0f);
    auto t2 = tweens.valueInto(&y, 0, 8, 1.0f);
    tweens.setId(t1, "reels");
    tweens.setId(t2, "reels");
    tweens.setOnComplete(t1, [&] { ++completed; });
    // With true, the killed tweens first jump to their end values and run their completion.
    EXPECT_EQ(tweens.killId("reels", true), 2);
    EXPECT_FLOAT_EQ(x, 8.0f);
    EXPECT_FLOAT_EQ(y, 8.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.kill(onB), 1);
    // Killing a tween that has already ended does nothing and returns 0, so callers may keep old
    // handles.
    EXPECT_EQ(tweens.kill(onB), 0);

    // A destroyed target ends its tweens silently.
    auto gone = tweens.move(b->transform(), {1, 1, 1}, 1.0f);
    Object::destroy(b);
    world.runFrames(2);
    EXPECT_FALSE(tweens.isActive(gone));
}

TEST_F(TweenFixture, CompletionMayStartAndKillTweens) {
    float first = 0, second = 0;
    TweenHandle chained = 0;
    auto h = tweens.valueInto(&first, 0, 1, 0.2f);
    auto other = tweens.valueInto(&second, 0, 1, 5.0f);
    // The callback runs while the system is updating its tweens, and it both removes one and adds
    // a hundred. The update must not hold on to references into storage that may grow under it.
    tweens.setOnComplete(h, [&] {
        tweens.kill(other);
        for (int i = 0; i < 100; ++i) chained = tweens.valueInto(&second, 5, 6, 0.5f);
    });
    world.runFrames(2);
    EXPECT_FALSE(tweens.isActive(other));
    EXPECT_TRUE(tweens.isActive(chained));
    // The hundred tweens all write to second and end together after 0.5 s, so the count falls to
    // zero. The killed tween must not write to it any more.
    world.runFrames(5);
    EXPECT_FLOAT_EQ(second, 6.0f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

}  // namespace
