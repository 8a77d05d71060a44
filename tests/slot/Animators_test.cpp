// The small animators: the skeleton effect's play rules, the element highlight with and
// without its graphics, the UI frame animation's frame sequence, the spinners and the anchor fixer.
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "host/slot/AnchorPosition0Fixed.h"
#include "host/slot/ElementController.h"
#include "host/slot/LoadingRotate.h"
#include "host/slot/RotateLoading.h"
#include "host/slot/SkeletonEffect.h"
#include "host/slot/UIFrameAnimation.h"
#include "tests/slot/SlotFixture.h"

namespace {

using engine::AnimationState;

// Builds the smallest data the tests need: one bone, no slots (so an empty atlas is enough) and
// three one-second animations whose names are the ones the play types are checked against. A parse
// error is only recorded as a test failure; the null result is still returned and the test goes
// on.
std::shared_ptr<engine::SkeletonData> effectData() {
    static const char* kJson = R"({"bones": [{"name": "root"}], "slots": [],
        "animations": {"animation": {"duration": 1}, "xiaohehe": {"duration": 1}, "animation2": {"duration": 1}}})";
    std::string error;
    auto data = engine::SkeletonData::Parse(kJson, "effect.skel.json", engine::SkeletonAtlas{}, &error);
    EXPECT_TRUE(data) << error;
    return data;
}

// Reads track 0. A null state, an empty track and an entry without an animation all give "", so a
// wrong state shows up as a failed comparison and not as a null dereference.
std::string playing(AnimationState* s) {
    auto* e = s ? s->current(0) : nullptr;
    return e && e->animation ? e->animation->name : "";
}

// Two skeletons share one data object under a single effect. SetUp runs no frame, so each test
// decides what happens before the effect's own first-frame set-up.
struct EffectTest : SlotFixture {
    SkeletonEffect* effect = nullptr;
    std::vector<engine::SkeletonAnimation*> skeletons;

    void SetUp() override {
        SlotFixture::SetUp();
        auto data = effectData();
        engine::SceneObject* root = world.createObject("effect");
        for (int i = 0; i < 2; ++i) {  // the third slot stays empty
            auto* s = world.createObject("skeleton", root)->addComponent<engine::SkeletonAnimation>();
            s->setData(data);
            skeletons.push_back(s);
        }
        effect = root->addComponent<SkeletonEffect>();
        // Both references are filled before any frame runs, so the set-up in the first frame
        // already finds its skeletons.
        effect->m_SkeletonAnimation1.reset(skeletons[0]);
        effect->m_SkeletonAnimation2.reset(skeletons[1]);
    }
};

TEST_F(EffectTest, IdleFrozenUntilPlayedAndASecondNormalPlayDoesNotRestart) {
    // The first frame does the set-up: it raises the init flag and freezes the skeletons by time
    // scale 0.
    world.runFrame();
    EXPECT_TRUE(effect->m_bInitParamFlag);
    EXPECT_EQ(skeletons[0]->timeScale, 0);
    effect->PlayActiveAnimation();
    EXPECT_TRUE(effect->m_bActiveAnimation);
    EXPECT_TRUE(effect->m_bInPlaying);
    for (auto* s : skeletons) {
        EXPECT_EQ(playing(s->state()), "animation");
        EXPECT_EQ(s->timeScale, 1);
    }
    world.runFrames(2);
    // Must be above 0 for the next comparison to mean anything: a restart would put the track back
    // to 0. No frame runs between the two reads, so exact equality holds.
    const float t = skeletons[0]->state()->current(0)->trackTime;
    EXPECT_GT(t, 0);
    effect->PlayActiveAnimation(true);
    EXPECT_EQ(skeletons[0]->state()->current(0)->trackTime, t);

    // Another type while Normal runs: reset, then the clap from its start at the new speed.
    effect->PlayActiveAnimation(enumSpinAnimationType::EnumSpinType_GodOfWealthClap, false, 2);
    // Checked without running a frame, so the switch has to happen inside the call. The second
    // argument ends up as the track's loop flag, the third as the time scale.
    for (auto* s : skeletons) {
        EXPECT_EQ(playing(s->state()), "xiaohehe");
        EXPECT_EQ(s->state()->current(0)->trackTime, 0);
        EXPECT_FALSE(s->state()->current(0)->loop);
        EXPECT_EQ(s->timeScale, 2);
    }
    EXPECT_EQ(effect->m_curEnumAniType, enumSpinAnimationType::EnumSpinType_GodOfWealthClap);
    effect->PlayActiveAnimation(enumSpinAnimationType::EnumSpinType_MagicBallWin, true, 1);
    EXPECT_EQ(playing(skeletons[1]->state()), "animation2");
}

TEST_F(EffectTest, NeedStopResetsAtTheEndOfTheLoopAndStopResetsAtOnce) {
    world.runFrame();
    effect->PlayActiveAnimation();
    // Only asks for a stop. The effect stays active until the running loop is over, unlike
    // StopActiveAnimation below.
    effect->setNeedStop();
    world.runFrames(3);  // 0.75 s into a 1 s loop
    EXPECT_TRUE(effect->m_bActiveAnimation);
    // Now 5 * 0.25 = 1.25 s, past the 1 s loop end. The track must read exactly 0 afterwards, not
    // the 0.25 s overshoot, because the reset rewinds it.
    world.runFrames(2);
    EXPECT_FALSE(effect->m_bActiveAnimation);
    EXPECT_FALSE(effect->m_bNeedStopFlag);
    EXPECT_EQ(skeletons[0]->timeScale, 0);
    EXPECT_EQ(skeletons[0]->state()->current(0)->trackTime, 0);

    effect->PlayActiveAnimation();
    world.runFrame();
    // No frame runs before the checks, so the flag, the freeze and the rewind must all be done by
    // the call itself.
    effect->StopActiveAnimation();
    EXPECT_FALSE(effect->m_bInPlaying);
    EXPECT_EQ(skeletons[1]->timeScale, 0);
    EXPECT_EQ(skeletons[1]->state()->current(0)->trackTime, 0);
}

// The set-up in the first frame normally freezes the skeletons at time scale 0. It must not do so
// over a play already asked for, and of two such requests the later one decides the animation.
TEST_F(EffectTest, APlayRequestBeforeTheFirstFrameStands) {
    effect->PlayActiveAnimation();
    effect->PlayActiveAnimation(enumSpinAnimationType::EnumSpinType_GodOfWealthClap, true, 1);
    world.runFrame();
    EXPECT_TRUE(effect->m_bActiveAnimation);
    EXPECT_EQ(skeletons[0]->timeScale, 1);
    EXPECT_EQ(playing(skeletons[0]->state()), "xiaohehe");
}

// Nothing exports the effect's operations to scripts; a clip on its object names them in events.
TEST_F(EffectTest, AClipOnItsObjectPlaysAndStopsItByEvents) {
    // Events are 0.5 s apart and the checks come every two frames, also 0.5 s, so each check sees
    // the result of one more event.
    auto clip = std::make_shared<engine::AnimationClip>("bigwin", 2.0f);
    clip->addEvent({0.25f, "PlayActiveAnimation", "EnumSpinType_GodOfWealthClap"});
    // The event's string may be an enumerator's name or its number: "2" leads to the same
    // animation as MagicBallWin in the first test.
    clip->addEvent({0.75f, "PlayActiveAnimation", "2"});
    clip->addEvent({1.25f, "StopActiveAnimation", ""});
    // Comes after the stop, when the effect is idle, so a fallback to some default type would show
    // as a raised active flag.
    clip->addEvent({1.5f, "PlayActiveAnimation", "Jackpot"});
    auto* player = effect->sceneObject()->addComponent<engine::AnimationPlayer>();
    player->addClip(clip);
    ASSERT_TRUE(player->play());
    world.runFrames(2);
    EXPECT_EQ(playing(skeletons[0]->state()), "xiaohehe");
    EXPECT_TRUE(effect->m_bActiveAnimation);
    world.runFrames(2);
    EXPECT_EQ(playing(skeletons[1]->state()), "animation2");
    world.runFrames(2);
    EXPECT_FALSE(effect->m_bActiveAnimation);
    EXPECT_EQ(skeletons[0]->timeScale, 0);
    world.runFrame();
    EXPECT_FALSE(effect->m_bActiveAnimation) << "an unknown spin type plays nothing";
    EXPECT_TRUE(logs.containsSubstring("no spin type 'Jackpot'"));
}

struct ElementTest : SlotFixture {};

TEST_F(ElementTest, WithoutGraphicsOnlyTheActiveFlagIsTracked) {
    // No graphic is assigned, so there is nothing to animate: the first frame still plays by
    // itself, but no routine may be started, then or on a later play.
    auto* e = make<ElementController>("cell", [](auto&) {});
    world.runFrame();
    EXPECT_TRUE(e->mActiveAnimation);
    EXPECT_EQ(e->runningRoutineCount(), 0u);
    e->StopActiveAnimation();
    EXPECT_FALSE(e->mActiveAnimation);
    e->Reset();
    e->PlayActiveAnimation();
    EXPECT_TRUE(e->mActiveAnimation);
    EXPECT_EQ(e->runningRoutineCount(), 0u);
    EXPECT_EQ(e->mWorldCorners.size(), 4u);
}

TEST_F(ElementTest, TheHighlightBlinksInCyclesAndASecondPlayAddsACycle) {
    engine::SceneObject* cell = world.createObject("cell");
    cell->addComponent<engine::RectTransform>();
    auto* highlight = world.createObject("glow", cell)->addComponent<engine::Image>();
    // Starts dark, so any alpha seen later comes from the blink routine.
    highlight->color.a = 0;
    auto* e = cell->addComponent<ElementController>();
    // Has to be set before the first frame, since that frame starts the play by itself.
    e->mHighlightGraphic.reset(highlight);
    clock->setStep(0.1);
    world.runFrame();  // first frame: plays
    EXPECT_EQ(e->runningRoutineCount(), 1u);
    // The times in these notes count from the end of the first frame: 3 frames are 0.3 s, 3 + 9
    // make 1.2 s and 3 more make 1.5 s.
    world.runFrames(3);  // 0.3 s: fully lit
    EXPECT_NEAR(highlight->color.a, 1, 1e-4f);
    world.runFrames(9);  // 1.2 s: dark again (fade from 1.0 s to 1.1 s)
    EXPECT_NEAR(highlight->color.a, 0, 1e-4f);
    world.runFrames(3);  // 1.5 s: the second cycle lighting up
    EXPECT_GT(highlight->color.a, 0.1f);

    // A play does not replace a running cycle; it adds a second routine beside it, hence the count
    // of 2.
    e->PlayActiveAnimation();
    EXPECT_EQ(e->runningRoutineCount(), 2u);
    // Darkens the highlight soon but does not cancel the routines. They must run on until they
    // notice the stop, which is why the count is checked only after many more frames.
    e->StopActiveAnimation();
    world.runFrames(2);
    EXPECT_NEAR(highlight->color.a, 0, 1e-4f);
    world.runFrames(14);  // both cycles end at the top of their next round
    EXPECT_EQ(e->runningRoutineCount(), 0u);
    EXPECT_NEAR(highlight->color.a, 0, 1e-4f);
}

TEST_F(ElementTest, TheOutAlphaGraphicFadesInOnAPrivateMaterialClippedToTheRect) {
    engine::SceneObject* cell = world.createObject("cell");
    auto* rect = cell->addComponent<engine::RectTransform>();
    rect->setSize({200, 100});
    cell->transform()->setPosition({50, 0, 0});
    auto* glow = world.createObject("out", cell)->addComponent<engine::Image>();
    auto* e = cell->addComponent<ElementController>();
    e->mOutAlphaGraphic.reset(glow);
    world.runFrame();
    engine::Material* m = glow->material();
    // Clip bounds and alpha belong to this one graphic. Written to the default UI material, they
    // would reach other images that share it.
    ASSERT_NE(glow->sharedMaterial(), engine::Material::defaultUI());
    // World corners of the 200 x 100 rectangle centred at (50, 0): x from 50 - 100 = -50 to 50 +
    // 100 = 150, y from -50 to 50.
    EXPECT_FLOAT_EQ(m->getFloat("_MinX"), -50);
    EXPECT_FLOAT_EQ(m->getFloat("_MinY"), -50);
    EXPECT_FLOAT_EQ(m->getFloat("_MaxX"), 150);
    EXPECT_FLOAT_EQ(m->getFloat("_MaxY"), 50);
    EXPECT_NEAR(m->getFloat("_alpha"), 0.5f, 1e-4f);  // started on the first frame, stepped in it: 0.25 s of 0.5
    world.runFrame();
    EXPECT_NEAR(m->getFloat("_alpha"), 1, 1e-4f);
    // Moved after the bounds were first written, so that the last check proves they are computed
    // again: 0 - 100 = -100 in place of -50.
    cell->transform()->setPosition({0, 0, 0});
    e->StopActiveAnimation();
    world.runFrame();
    EXPECT_NEAR(m->getFloat("_alpha"), 0, 1e-4f);
    EXPECT_FLOAT_EQ(m->getFloat("_MinX"), -100);
}

TEST_F(ElementTest, TheSkeletonPlaysFreezesOnStopAndRestartsOnReset) {
    engine::SceneObject* cell = world.createObject("cell");
    cell->addComponent<engine::RectTransform>();
    auto* skeleton = world.createObject("fx", cell)->addComponent<engine::SkeletonGraphic>();
    skeleton->setData(effectData());
    auto* e = cell->addComponent<ElementController>();
    e->mSkeletonGraphic.reset(skeleton);
    world.runFrame();
    // The working reference is filled from the assigned graphic during the first frame; it is not
    // set by hand here.
    EXPECT_EQ(e->mSkeletonScript.get(), skeleton);
    EXPECT_EQ(playing(skeleton->state()), "animation");
    EXPECT_TRUE(skeleton->state()->current(0)->loop);
    world.runFrames(2);
    e->StopActiveAnimation();
    EXPECT_EQ(skeleton->timeScale, 0);
    // Taken after the stop. With time scale 0 the track may not advance, so two more frames must
    // leave exactly this value.
    const float frozen = skeleton->state()->current(0)->trackTime;
    world.runFrames(2);
    EXPECT_EQ(skeleton->state()->current(0)->trackTime, frozen);
    // Reset rewinds the track to 0 but leaves the time scale at 0, so the skeleton rests at its
    // start and does not run on.
    e->Reset();
    EXPECT_EQ(skeleton->state()->current(0)->trackTime, 0);
    EXPECT_EQ(skeleton->timeScale, 0);
}

// Gives the tests an atlas with sprites "_1" to "_3". The animation looks sprites up by prefix
// plus frame number, so these names must match its default prefix "_".
struct FrameAnimationTest : SlotFixture {
    std::shared_ptr<engine::SpriteAtlas> atlas = std::make_shared<engine::SpriteAtlas>();
    void SetUp() override {
        SlotFixture::SetUp();
        // 4 * 4 pixels of 4 bytes make the 64 bytes.
        auto tex = std::make_shared<engine::Texture>(4, 4, std::vector<uint8_t>(64, 255));
        for (int i = 1; i <= 3; ++i) {
            auto s = std::make_shared<engine::Sprite>(tex, engine::Rect{0, 0, 4, 4}, glm::vec2(2), 100.0f);
            s->setName("_" + std::to_string(i));
            atlas->sprites.push_back(s);
        }
    }
    // The frame number shown after each of `frames` frames.
    std::string run(UIFrameAnimation* a, int frames) {
        std::string s;
        for (int f = 0; f < frames; ++f) {
            world.runFrame();
            engine::Image* image = a->mImage.get();
            // substr(1) drops the "_" and leaves the digit. A missing image or sprite gives "-",
            // so the string keeps one character per frame.
            s += image && image->sprite ? image->sprite->name().substr(1) : "-";
        }
        return s;
    }
};

TEST_F(FrameAnimationTest, FrameSequences) {
    struct Row { int begin, end; bool loop; const char* shown; };
    // Frames of 0.1 s, a change every second frame (0.2 > 0.15). The first change after the
    // set-up shows the begin frame again, so it stays up twice as long.
    clock->setStep(0.1);
    // In the first row changes fall on frames 2, 4, 6, 8 and 10: 1 again, 2, 3, 1, 2. The timer
    // restarts from 0 at a change; carrying over the spare 0.05 s would move the third change to
    // frame 5. Without looping, the second row stays on its end frame.
    const Row rows[] = {
        {1, 3, true, "1112233112"},
        {1, 2, false, "1112222222"},
        {2, 2, true, "2222222222"},  // begin = end, looping: that frame for ever
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shown);
        engine::SceneObject* o = world.createObject("anim");
        // Kept inactive while the fields are filled, so the animation does not start with its
        // defaults.
        o->setActive(false);
        o->addComponent<engine::Image>();
        auto* a = o->addComponent<UIFrameAnimation>();
        a->mSpriteAtlas = atlas;
        a->nBeginIndex = r.begin;
        a->nEndIndex = r.end;
        a->bLoop = r.loop;
        a->fPerFrameTime = 0.15f;
        o->setActive(true);
        EXPECT_EQ(run(a, 10), r.shown);
    }
}

TEST_F(FrameAnimationTest, SwitchingRestartsAtOnceKeepingWhatIsNotGiven) {
    engine::SceneObject* o = world.createObject("anim");
    o->addComponent<engine::Image>();
    auto* a = o->addComponent<UIFrameAnimation>();
    a->mSpriteAtlas = atlas;
    a->bLoop = false;
    a->nEndIndex = 1;
    EXPECT_EQ(run(a, 3), "111");
    a->SwitchAnimation(3, 3, false);  // before and beyond the first frame: shown at once
    EXPECT_EQ(a->mImage->sprite->name(), "_3");
    EXPECT_EQ(run(a, 2), "33");
    // The lookup becomes "x1", which the atlas lacks. The sprite must be cleared, not left at the
    // earlier "_3".
    a->SwitchAnimation("x", 1, 2, true);  // no sprite of that name: the image shows none
    EXPECT_EQ(a->prefix, "x");
    EXPECT_EQ(a->mImage->sprite, nullptr);
    a->SwitchAnimation(atlas, "_", 2, 3, true);
    // The switch already shows 2, and the first change shows the begin frame again, as in the
    // sequences above. At 0.25 s a step, each frame brings a change: 2, 3, 2.
    EXPECT_EQ(run(a, 3), "232");
}

struct SpinnerTest : SlotFixture {};

TEST_F(SpinnerTest, SpinnersTurnAtTheirSpeedsAndTheAnchorFixerFillsItsBox) {
    engine::SceneObject* loading = world.createObject("loading");
    // The object that turns sits two levels below the one carrying RotateLoading, so a search of
    // direct children alone would miss it.
    engine::SceneObject* deep = world.createObject("rotateObj", world.createObject("frame", loading));
    loading->addComponent<RotateLoading>();
    engine::SceneObject* dot = world.createObject("dot");
    dot->addComponent<LoadingRotate>();
    world.runFrames(2);  // 0.5 s
    // Half a second at 500 degrees per second clockwise gives -250; the other spinner makes 360
    // per second the opposite way, giving 180.
    const glm::quat cw = glm::angleAxis(glm::radians(-250.0f), glm::vec3(0, 0, 1));
    const glm::quat ccw = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(deep->transform()->localRotation(), cw)), 1, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(dot->transform()->localRotation(), ccw)), 1, 1e-5f);

    engine::SceneObject* parent = world.createObject("panel");
    parent->addComponent<engine::RectTransform>()->setSize({400, 200});
    auto* fixer = make<AnchorPosition0Fixed>("fill", [](AnchorPosition0Fixed& f) {
        f.anchorMin = {0.25f, 0};
        f.anchorMax = {1, 0.5f};
    }, parent);
    // Added after the fixer, which therefore has to find it when the frame runs, not when it is
    // itself added.
    auto* rect = fixer->sceneObject()->addComponent<engine::RectTransform>();
    // A non-zero offset that the fixer must clear: left in place, the x checked at the end would
    // be 50 + 30 = 80.
    rect->setAnchoredPosition({30, 40});
    world.runFrame();
    EXPECT_EQ(rect->anchorMin(), glm::vec2(0.25f, 0));
    EXPECT_EQ(rect->anchorMax(), glm::vec2(1, 0.5f));
    const engine::Rect r = rect->rect();
    // The anchors span 0.75 of the panel's width of 400 and 0.5 of its height of 200, and the
    // rectangle must fill that box exactly: 300 x 100.
    EXPECT_FLOAT_EQ(r.width, 300);
    EXPECT_FLOAT_EQ(r.height, 100);
    EXPECT_FLOAT_EQ(fixer->transform()->localPosition().x, 50);  // box centre: (-200 + 100 + 200) / 2
}

}  // namespace
