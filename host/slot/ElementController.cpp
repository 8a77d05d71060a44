// ElementController: highlight blink, clipped fade-in and the skeleton of a winning symbol.
#include "host/slot/ElementController.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenSystem.h"

// Drives three optional effects on a winning symbol: a blinking highlight, a fade-in clipped to
// the element's rectangle and a looping skeleton animation. The first frame resolves the
// references, gives the fading graphic its own material and starts the effects; each update then
// refreshes the clip. PlayActiveAnimation and StopActiveAnimation set mActiveAnimation, which the
// Blink routine polls, and animation events can call both, or Reset, by name.
const engine::ClassInfo& ElementController::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<ElementController>("ElementController")
                                            .base<engine::Component>()
                                            .field("mOutAlphaGraphic", &ElementController::mOutAlphaGraphic)
                                            .field("mHighlightGraphic", &ElementController::mHighlightGraphic)
                                            .field("mSkeletonGraphic", &ElementController::mSkeletonGraphic)
                                            .field("mActiveAnimation", &ElementController::mActiveAnimation)
                                            .done();
    return c;
}
SLOT_REGISTER(ElementController);

void ElementController::onFirstFrame() {
    mRectTransform.reset(sceneObject()->getComponent<engine::RectTransform>());
    if (engine::RectTransform* r = mRectTransform.get()) r->getWorldCorners(mWorldCorners.data());
    if (engine::Graphic* g = mSkeletonGraphic.get())
        mSkeletonScript.reset(g->sceneObject()->getComponent<engine::SkeletonGraphic>());
    // The alpha and the clip bounds are written into the material, so a private copy keeps them
    // away from other graphics that share the original.
    if (engine::Graphic* g = mOutAlphaGraphic.get()) g->setMaterial(engine::Material::Copy(*g->sharedMaterial()));
    PlayActiveAnimation();
}

void ElementController::onUpdate() {
    if (mOutAlphaGraphic.get()) SetClip();
}

void ElementController::SetClip() {
    engine::RectTransform* r = mRectTransform.get();
    engine::Graphic* g = mOutAlphaGraphic.get();
    if (!r || !g) return;
    r->getWorldCorners(mWorldCorners.data());
    engine::Material* m = g->material();
    // Corners 0 and 2 are opposite corners and serve as minimum and maximum. They are read again
    // on each update, so the clip follows a moving element.
    m->setFloat("_MinX", mWorldCorners[0].x);
    m->setFloat("_MinY", mWorldCorners[0].y);
    m->setFloat("_MaxX", mWorldCorners[2].x);
    m->setFloat("_MaxY", mWorldCorners[2].y);
}

void ElementController::PlayActiveAnimation() {
    // Set before startRoutine, since Blink ends as soon as it finds this false.
    mActiveAnimation = true;
    engine::TweenSystem& tweens = engine::TweenSystem::of(*world());
    if (mHighlightGraphic.get()) startRoutine(Blink());
    if (engine::Graphic* g = mOutAlphaGraphic.get()) {
        engine::Ref<engine::Graphic> held(g);
        // Passing g as the target lets StopActiveAnimation kill this fade; the held reference
        // covers a graphic destroyed in mid-tween.
        tweens.value(0, 1, 0.5f, [held](float a) {
            if (engine::Graphic* gg = held.get()) gg->material()->setFloat("_alpha", a);
        }, g);
    }
    if (engine::SkeletonGraphic* s = mSkeletonScript.get()) {
        s->timeScale = 1;
        if (engine::AnimationState* st = s->state()) st->setAnimation(0, ACTIVEANIMATION_NAME, true);
    }
}

// One blink lasts 1.3 s: a 0.3 s fade-in inside a 1 s wait, so about 0.7 s fully lit, then a 0.1 s
// fade-out and 0.2 s dark.
engine::Routine ElementController::Blink() {
    for (;;) {
        engine::Graphic* h = mHighlightGraphic.get();
        if (!mActiveAnimation || !h) co_return;
        engine::TweenSystem& tweens = engine::TweenSystem::of(*world());
        tweens.fade(h, 1, 0.3f);
        co_await engine::WaitSeconds{1.0};
        // Read again because the graphic may have been destroyed during the wait.
        if (engine::Graphic* hh = mHighlightGraphic.get()) tweens.fade(hh, 0, 0.1f);
        co_await engine::WaitSeconds{0.3};
    }
}

void ElementController::StopActiveAnimation() {
    mActiveAnimation = false;
    engine::TweenSystem& tweens = engine::TweenSystem::of(*world());
    if (engine::Graphic* h = mHighlightGraphic.get()) {
        // Without this, a fade still running from Blink would compete with the fade-out.
        tweens.killTarget(h);
        tweens.fade(h, 0, 0.1f);
    }
    if (engine::Graphic* g = mOutAlphaGraphic.get()) {
        tweens.killTarget(g);
        engine::Ref<engine::Graphic> held(g);
        tweens.value(g->color.a, 0, 0.1f, [held](float a) {
            if (engine::Graphic* gg = held.get()) gg->material()->setFloat("_alpha", a);
        }, g);
    }
    if (engine::SkeletonGraphic* s = mSkeletonScript.get()) s->timeScale = 0;
}

// Restarts the looping animation from its beginning. timeScale is left alone, so after a stop the
// skeleton stays frozen until PlayActiveAnimation.
void ElementController::Reset() {
    if (engine::SkeletonGraphic* s = mSkeletonScript.get())
        if (engine::AnimationState* st = s->state()) st->setAnimation(0, ACTIVEANIMATION_NAME, true);
}

void ElementController::onAnimationEvent(const std::string& function, const std::string&) {
    if (function == "PlayActiveAnimation") PlayActiveAnimation();
    else if (function == "StopActiveAnimation") StopActiveAnimation();
    else if (function == "Reset") Reset();
}
