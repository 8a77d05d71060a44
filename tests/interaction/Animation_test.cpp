// The clip player: events fire once at their times (across frames, wraps and long steps), on
// the object's active components; curves drive registered fields.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct Fader : Component {
    SLOT_CLASS(Fader)
public:
    float alpha = 0;
    glm::vec3 offset{0.0f};
};
const ClassInfo& Fader::staticClass() {
    static const ClassInfo& c =
        ClassBuilder<Fader>("Fader").field("alpha", &Fader::alpha).field("offset", &Fader::offset).done();
    return c;
}

struct AnimationTest : ::testing::Test {
    World world{std::make_unique<FixedStepClock>(0.25)};
    std::vector<std::string> log;
    SceneObject* obj = world.createObject("hero");
    AnimationPlayer* player = nullptr;
    using L = std::vector<std::string>;

    std::shared_ptr<AnimationClip> clip(WrapMode wrap) {
        auto c = std::make_shared<AnimationClip>("spin", 1.0f, wrap);
        c->addEvent({0.5f, "AnimationEventFunc", "half"});
        c->addEvent({0.0f, "AnimationEventFunc", "start"});
        c->addEvent({1.0f, "AnimationEventFunc", "end"});
        return c;
    }
    void SetUp() override { obj->addComponent<Recorder>()->log = &log; }
    void make(WrapMode wrap) {
        player = obj->addComponent<AnimationPlayer>();
        player->addClip(clip(wrap));
        player->play();
    }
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
    EXPECT_EQ(log.size(), 6u);
    EXPECT_NEAR(player->time(), 0.0f, 1e-6);
}

TEST_F(AnimationTest, DisabledComponentsAndStoppedPlayersHearNothing) {
    make(WrapMode::Loop);
    obj->getComponent<Recorder>()->setEnabled(false);
    EXPECT_EQ(frames(2), L{});
    obj->getComponent<Recorder>()->setEnabled(true);
    player->stop();
    EXPECT_EQ(frames(4), L{});
}

TEST_F(AnimationTest, CurvesDriveRegisteredFields) {
    auto* child = world.createObject("glow", obj);
    auto* fader = child->addComponent<Fader>();
    auto c = std::make_shared<AnimationClip>("fade", 1.0f, WrapMode::ClampForever);
    c->curves.push_back({"glow", "Fader", "alpha", {{{0.0f, 0.0f}, {1.0f, 1.0f}}}});
    c->curves.push_back({"glow", "Fader", "offset.y", {{{0.0f, 2.0f}, {0.5f, 4.0f}}}});
    player = obj->addComponent<AnimationPlayer>();
    player->addClip(c);  // plays automatically once enabled again
    player->setEnabled(false);
    player->setEnabled(true);
    world.runFrames(3);
    EXPECT_FLOAT_EQ(fader->alpha, 0.75f);
    EXPECT_FLOAT_EQ(fader->offset.y, 4.0f);
    EXPECT_FLOAT_EQ(fader->offset.x, 0.0f);
    world.runFrames(3);
    EXPECT_FLOAT_EQ(fader->alpha, 1.0f);
    EXPECT_TRUE(player->isPlaying());
}

}  // namespace
