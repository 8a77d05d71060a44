// Animation clips: parse any text, then play what parses on an object (and a child "a") with
// the components clips usually key, over steps from tiny to huge, and destroy it.
#include <string>

#include "FuzzCheck.h"
#include "FuzzTheme.h"
#include "FuzzWorld.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/RichText.h"

namespace {
// The skeleton may be null; the animator then gets no data but still has its animation name set,
// so that state is exercised too.
void dress(engine::SceneObject* o, const std::shared_ptr<engine::SkeletonData>& skeleton) {
    o->addComponent<engine::SpriteRenderer>();
    o->addComponent<engine::ParticleSystem>();
    o->addComponent<engine::RichText>()->text = "<b>fuzz</b> 123";
    auto* s = o->addComponent<engine::SkeletonAnimator>();
    if (skeleton) s->setData(skeleton);
    s->animationName = "spin";
}
}  // namespace

FUZZ_TARGET(anim_clip) {
    engine::World& world = fuzzWorld();
    FuzzTheme& theme = FuzzTheme::get();
    std::string error;
    // The input bypasses the theme's cache, so each run parses afresh, while references inside the
    // clip can still resolve to theme files.
    auto object = theme.loadInput(engine::AnimationClip::staticClass(), "fuzz.anim.json",
                                  std::string(reinterpret_cast<const char*>(data), size), &error);
    auto clip = std::dynamic_pointer_cast<engine::AnimationClip>(object);
    if (!clip) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    // Static, so the skeleton is resolved on the first clip that parses and shared by later runs;
    // a failed load stays null, which dress accepts.
    static const auto skeleton =
        std::dynamic_pointer_cast<engine::SkeletonData>(theme.resolveAsset("spinner.skel.json", nullptr, nullptr));
    engine::SceneObject* root = world.createObject("clip");
    dress(root, skeleton);
    dress(world.createObject("a", root), skeleton);
    auto* player = root->addComponent<engine::AnimationPlayer>();
    player->addClip(clip);
    // A refused play skips the steps but still reaches the destroy below.
    if (player->play(clip->name())) {
        for (float dt : {0.0f, 1e-6f, 1.0f / 60, 0.25f, 2.0f, 1e5f, 1e20f}) player->advance(dt);
    }
    // The world outlives this run, so an object left here would pile up across inputs.
    engine::Object::destroyImmediate(root);
    return 0;
}
