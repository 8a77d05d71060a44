// The clip player: events fire once at their times (across frames, wraps and long steps), on
// the object's active components; curves drive registered fields.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Plays clips through an AnimationPlayer in a world whose clock steps a fixed 0.25 s per frame, so
// every expected value can be worked out by hand. Event tests read the log that a Recorder on the
// player's object fills, while curve tests read the fields of a Fader on a child object. Time
// moves either by running world frames or by calling advance directly. A Fader must be registered
// before a clip that names it is parsed or bound, so the fixture and the parser test both do that
// first.
struct Fader : Component {
    SLOT_CLASS(Fader)
public:
    float alpha = 0;
    glm::vec3 offset{0.0f};
    Color tint{1, 1, 1, 1};
    std::string label;
    // What the hook saw: the frame it ran in and the alpha already written.
    std::vector<std::pair<int64_t, float>> hooks;
    // Copies alpha at the moment of the call, so a test can later tell whether the hook ran before
    // or after the frame's write.
    void onAnimatedValuesApplied() override { hooks.emplace_back(world()->time().frameCount, alpha); }
};
// The static local registers the class on the first call only; later calls return the same
// ClassInfo.
const ClassInfo& Fader::staticClass() {
    static const ClassInfo& c = ClassBuilder<Fader>("Fader")
                                    .base<Component>()
                                    .field("alpha", &Fader::alpha)
                                    .field("offset", &Fader::offset)
                                    .field("tint", &Fader::tint)
                                    .field("label", &Fader::label)
                                    .done();
    return c;
}

// The world is declared before obj because obj's initialiser already creates an object in it.
struct AnimationTest : ::testing::Test {
    // A quarter second is exact in binary, so two frames land exactly on the event at 0.5 and four
    // on the one at 1.0, with no rounding drift.
    World world{std::make_unique<FixedStepClock>(0.25)};
    std::vector<std::string> log;
    SceneObject* obj = world.createObject("hero");
    AnimationPlayer* player = nullptr;
    using L = std::vector<std::string>;

    std::shared_ptr<AnimationClip> clip(WrapMode wrap) {
        auto c = std::make_shared<AnimationClip>("spin", 1.0f, wrap);
        // The events are added out of time order on purpose: the expected order start, half, end
        // can then only come from their times.
        c->addEvent({0.5f, "AnimationEventFunc", "half"});
        c->addEvent({0.0f, "AnimationEventFunc", "start"});
        c->addEvent({1.0f, "AnimationEventFunc", "end"});
        return c;
    }
    void SetUp() override {
        Fader::staticClass();  // clips name it before any Fader exists
        obj->addComponent<Recorder>()->log = &log;
    }
    void make(WrapMode wrap) {
        player = obj->addComponent<AnimationPlayer>();
        player->addClip(clip(wrap));
        player->play();
    }
    // Clears the log first, so the result holds just the events of these n frames and not those of
    // earlier ones.
    L frames(int n) {
        log.clear();
        world.runFrames(n);
        return log;
    }
};

TEST_F(AnimationTest, EventsFireOnceEachInTimeOrder) {
    make(WrapMode::Once);
    EXPECT_EQ(frames(1), L{"hero:AnimationEventFunc:start"});
    EXPECT_EQ(frames(1), L{"hero:AnimationEventFunc:half"});
    // The third frame reaches 0.75, where no event lies; the fourth reaches 1.0 and fires the end.
    EXPECT_EQ(frames(2), L{"hero:AnimationEventFunc:end"});
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(frames(3), L{});
}

TEST_F(AnimationTest, LoopFiresEveryCycleEvenInOneLongStep) {
    make(WrapMode::Loop);
    frames(4);  // one full cycle: start, half, end, then the next start
    EXPECT_EQ(log, (L{"hero:AnimationEventFunc:start", "hero:AnimationEventFunc:half",
                      "hero:AnimationEventFunc:end", "hero:AnimationEventFunc:start"}));
    log.clear();
    player->advance(2.0f);  // two more cycles at once
    // The start at the last wrap has already fired, so the step gives half, end, start and again
    // half, end, start.
    EXPECT_EQ(log.size(), 6u);
    EXPECT_NEAR(player->time(), 0.0f, 1e-6);
}

TEST_F(AnimationTest, DisabledComponentsAndStoppedPlayersHearNothing) {
    make(WrapMode::Loop);
    obj->getComponent<Recorder>()->setEnabled(false);
    EXPECT_EQ(frames(2), L{});
    // Enabled again before the stop, so the silence that follows can only come from the stopped
    // player.
    obj->getComponent<Recorder>()->setEnabled(true);
    player->stop();
    EXPECT_EQ(frames(4), L{});
}

TEST_F(AnimationTest, CurvesDriveRegisteredFields) {
    // The curve path "glow" is resolved from the player's object, so the target has to be its
    // child of that name.
    auto* child = world.createObject("glow", obj);
    auto* fader = child->addComponent<Fader>();
    auto c = std::make_shared<AnimationClip>("fade", 1.0f, WrapMode::ClampForever);
    c->curves.push_back({"glow", "Fader", "alpha", {{{0.0f, 0.0f}, {1.0f, 1.0f}}}});
    // Keys a single component of the vector. Its last key is at 0.5 s, and the value 4 must hold
    // from there on.
    c->curves.push_back({"glow", "Fader", "offset.y", {{{0.0f, 2.0f}, {0.5f, 4.0f}}}});
    player = obj->addComponent<AnimationPlayer>();
    player->addClip(c);  // plays automatically once enabled again
    player->setEnabled(false);
    player->setEnabled(true);
    world.runFrames(3);
    // Three frames give 0.75 s, and the curve rises by 1 per second.
    EXPECT_FLOAT_EQ(fader->alpha, 0.75f);
    EXPECT_FLOAT_EQ(fader->offset.y, 4.0f);
    EXPECT_FLOAT_EQ(fader->offset.x, 0.0f);
    world.runFrames(3);
    EXPECT_FLOAT_EQ(fader->alpha, 1.0f);
    // Six frames make 1.5 s, past the 1 s length: ClampForever holds the last values and still
    // counts as playing, whereas Once ends.
    EXPECT_TRUE(player->isPlaying());
}

// Cubic alpha 0 -> 1 leaving with slope 0 and arriving with slope 3; the tint held, then
// straight; the offset straight between three keys.
const char* kGlowClip = R"({"name": "glow", "length": 2, "wrap": "clamp",
  "curves": [
    {"path": "glow", "component": "Fader", "field": "alpha",
     "keys": [{"time": 0, "value": 0, "mode": "cubic", "out": 0}, {"time": 2, "value": 1, "in": 3}]},
    {"path": "glow", "component": "Fader", "field": "tint",
     "keys": [{"time": 0, "value": [1, 0, 0, 1], "mode": "constant"},
              {"time": 1, "value": [0, 0, 1, 1]}, {"time": 2, "value": [0, 1, 1, 0]}]},
    {"path": "glow", "component": "Fader", "field": "offset",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 4, 6]}, {"time": 2, "value": [2, 0, 6]}]}]})";

TEST_F(AnimationTest, JsonClipKeysFloatColourAndVectorAtKeysAndBetween) {
    std::string error;
    auto c = AnimationClip::Parse(kGlowClip, "ui/glow.anim.json", &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->name(), "glow");
    auto* fader = world.createObject("glow", obj)->addComponent<Fader>();
    player = obj->addComponent<AnimationPlayer>();
    // Switched off before the clip is added, so playback begins at the explicit play and time
    // moves only through advance.
    player->playAutomatically = false;
    player->addClip(c);
    ASSERT_TRUE(player->play("glow"));
    struct Row {
        float time;
        Color tint;
        glm::vec3 offset;
    };
    // Halves are simple means of the neighbouring keys: at 1.5 s the tint lies between (0, 0, 1,
    // 1) and (0, 1, 1, 0), giving (0, 0.5, 1, 0.5). At 0.5 s the constant key still holds red.
    const Row rows[] = {
        {0.0f, {1, 0, 0, 1}, {0, 0, 0}},
        {0.5f, {1, 0, 0, 1}, {1, 2, 3}},
        {1.0f, {0, 0, 1, 1}, {2, 4, 6}},
        {1.5f, {0, 0.5f, 1, 0.5f}, {2, 2, 6}},
        {2.0f, {0, 1, 1, 0}, {2, 0, 6}},
    };
    float at = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.time);
        // Takes a step, not an absolute time. The first row steps by zero, yet the tint must
        // already have left its all-ones default for the first key.
        player->advance(r.time - at);
        at = r.time;
        // Hermite over the 2 s span: end value 1 with arrival slope 3 per second.
        const float u = r.time / 2;
        // The start value and leaving slope are 0, so only the end value and the arrival slope,
        // scaled by the 2 s span, remain. At 1 s, u is 0.5 and the sum is 0.5 - 0.75 = -0.25: the
        // curve dips below zero before rising to 1.
        const float hermite = (3 * u * u - 2 * u * u * u) + (u * u * u - u * u) * 2 * 3;
        EXPECT_NEAR(fader->alpha, hermite, 1e-5f);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(fader->tint[k], r.tint[k], 1e-5f) << k;
        EXPECT_NEAR(glm::distance(fader->offset, r.offset), 0.0f, 1e-5f);
    }
}

TEST_F(AnimationTest, HookRunsOncePerFrameAfterEveryWrite) {
    std::string error;
    auto c = AnimationClip::Parse(kGlowClip, "glow.anim.json", &error);
    ASSERT_TRUE(c) << error;
    auto* glow = world.createObject("glow", obj);
    auto* fader = glow->addComponent<Fader>();
    player = obj->addComponent<AnimationPlayer>();
    player->addClip(c);
    player->play();
    // A second player keying the same component in the same frame adds no second hook.
    auto* second = obj->addComponent<AnimationPlayer>();
    second->addClip(c);
    second->play();
    world.runFrames(2);  // 0.5 s
    // Two frames give two hooks, although the clip keys three fields of the component and two
    // players write them.
    ASSERT_EQ(fader->hooks.size(), 2u);
    EXPECT_EQ(fader->hooks[0].first + 1, fader->hooks[1].first);
    // Alpha is about -0.039 after the first frame and -0.125 after the second, so a hook that ran
    // before the write would have stored the older number.
    EXPECT_FLOAT_EQ(fader->hooks[1].second, fader->alpha);
    player->stop();
    second->stop();
    world.runFrames(2);
    EXPECT_EQ(fader->hooks.size(), 2u);  // nothing written, no hook
}

TEST(AnimationClipFile, BadCurvesAreErrorsNamingClipComponentAndField) {
    // This test has no fixture, so it registers the class itself; otherwise its rows could fail as
    // an unknown component when it runs alone.
    Fader::staticClass();
    struct Row {
        const char* curve;
        const char* expect;
    };
    // The first four rows have no keys, so their errors must come from resolving the component and
    // field; the others name a valid field and fail on a key's value, order or mode.
    const Row rows[] = {
        {R"({"component": "Fader", "field": "alhpa", "keys": []})", "animation clip 'pulse': component 'Fader' has no field 'alhpa'"},
        {R"({"component": "Fader", "field": "tint.q", "keys": []})", "component 'Fader' has no field 'tint.q'"},
        {R"({"component": "Fadr", "field": "alpha", "keys": []})", "unknown component 'Fadr' (field 'alpha')"},
        {R"({"component": "Fader", "field": "label", "keys": []})", "field 'label' is a string"},
        {R"({"component": "Fader", "field": "tint", "keys": [{"time": 0, "value": [1, 2]}]})", "Fader.tint: value must be 4 numbers"},
        {R"({"component": "Fader", "field": "alpha", "keys": [{"time": 1, "value": 0}, {"time": 0, "value": 1}]})",
         "Fader.alpha: key times must not decrease"},
        {R"({"component": "Fader", "field": "alpha", "keys": [{"time": 0, "value": 0, "mode": "smooth"}]})",
         "mode must be"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.curve);
        std::string error;
        const std::string json = std::string(R"({"name": "pulse", "curves": [)") + r.curve + "]}";
        EXPECT_FALSE(AnimationClip::Parse(json, "pulse.anim.json", &error));
        // Looks for a fragment, so the wording around it may change freely.
        EXPECT_NE(error.find(r.expect), std::string::npos) << error;
        EXPECT_NE(error.find("pulse"), std::string::npos) << error;
    }
}

}  // namespace
