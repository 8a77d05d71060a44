// Light blinking: two endless forward-and-back alpha tweens half a cycle apart.
#include "host/render/mask/LightEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "luabind/Declare.h"

SLOT_DECLARE(LightEffect, "LightEffect") { c.base<engine::Component>(); }

void LightEffect::onCreated() {
    // Its own object and the descendants active in the hierarchy, in hierarchy order.
    m_lightList.clear();
    for (engine::Image* i : sceneObject()->getComponentsInChildren<engine::Image>()) m_lightList.emplace_back(i);
}

void LightEffect::setAlpha(size_t first, float alpha) {
    for (size_t i = first; i < m_lightList.size(); i += 2)
        if (engine::Image* image = m_lightList[i].get()) image->color.a = alpha;
}

void LightEffect::onEnabled() {
    if (!world()) return;
    engine::TweenSystem& tweens = engine::TweenSystem::of(*world());
    const engine::SceneObject* target = sceneObject();
    for (size_t set = 0; set < 2; ++set) {
        const engine::TweenHandle h = tweens.value(0, 1, 0.5f, [this, set](float v) { setAlpha(set, v); }, target);
        tweens.setLoops(h, -1, engine::LoopType::Yoyo);
        if (set == 1) tweens.setDelay(h, 0.5f);
    }
}

void LightEffect::onDisabled() {
    if (world()) engine::TweenSystem::of(*world()).killTarget(sceneObject());
}
