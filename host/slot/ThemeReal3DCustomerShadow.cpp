// The shadow materials, made once, and the values they read, written every frame.
#include "host/slot/ThemeReal3DCustomerShadow.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "host/render/curve/CurveShaders.h"
#include "host/slot/ThemeLayout.h"
#include "luabind/Declare.h"

// On the first frame, each renderer below this object that is drawn with kShader gets a shadow
// material in front of its own, and mMatList pairs it with a property block holding the values the
// two must share. Every late update then reads where "CurvePos" stands and faces, writes that into
// each stored block and hands the block to its renderer. ProjectionDirection supplies the slant of
// the shadow from the symbol's height.
glm::vec4 ThemeReal3DCustomerShadow::ProjectionDirection(float y) {
    float d = y / -345.0f;
    // A height within 3.45 units of zero would give an almost level direction, so it takes the
    // fixed slope -0.2. At y = 345 the slope is -1, at y = 0 it is -0.2.
    if (std::abs(d) < 0.01f) d = -0.2f;
    return {0, d, 1, 0};
}

void ThemeReal3DCustomerShadow::onFirstFrame() {
    if (engine::SceneObject* c = Spinfair::ThemeLayout::FindDescendant(*sceneObject(), "ShadowCenter")) c->setActive(false);
    for (engine::Renderer* r : sceneObject()->getComponentsInChildren<engine::Renderer>()) {
        engine::Material* replaced = r->sharedMaterial();
        if (!replaced || !replaced->shader() || replaced->shader()->name() != kShader) continue;
        auto shadow = std::make_shared<engine::Material>(CurveShaders::Find(kShadowShader));
        shadow->setName(std::string(kShadowShader));
        // These values are copied once, so the mask edges have to be in the symbol's material
        // before the first frame.
        engine::PropertyBlock block;
        block.setTexture("_MainTex", replaced->mainTexture());
        block.setFloat("_CullMode", replaced->getFloat("_CullMode"));
        block.setVector("_WorldPosMaskPosUp", replaced->getVector("_WorldPosMaskPosUp"));
        block.setVector("_WorldPosMaskPosDown", replaced->getVector("_WorldPosMaskPosDown"));
        // The shadow is drawn first, under the symbol, which keeps its own material after it.
        r->setSharedMaterials({shadow, r->sharedMaterials()[0]});
        mMatList.emplace_back(r, std::move(block));
    }
}

void ThemeReal3DCustomerShadow::onLateUpdate() {
    engine::SceneObject* pos = Spinfair::ThemeLayout::FindDescendant(*sceneObject(), "CurvePos");
    // Without a "CurvePos" no block is handed over in this frame.
    if (!pos) return;
    const glm::vec3 p = pos->transform()->position(), f = pos->transform()->forward();
    for (auto& [renderer, block] : mMatList) {
        block.setVector("_WorldPos", {p, 0});
        // The part's forward direction goes in xyz and fDistance in w.
        block.setVector("_ShadowPlane", {f, fDistance});
        block.setVector("_ShadowProjDir", ProjectionDirection(p.y));
        block.setVector("_ShadowFadeParams", _ShadowFadeParams);
        block.setFloat("_ShadowFalloff", _ShadowFalloff);
        block.setFloat("_ShadowInvLen", _ShadowInvLen);
        if (engine::Renderer* r = renderer.get()) r->setPropertyBlock(block);
    }
}

SLOT_DECLARE(ThemeReal3DCustomerShadow, "ThemeReal3DCustomerShadow") {
    c.base<engine::Component>()
        .field<&ThemeReal3DCustomerShadow::fDistance>("fDistance")
        .field<&ThemeReal3DCustomerShadow::_ShadowFalloff>("_ShadowFalloff")
        .field<&ThemeReal3DCustomerShadow::_ShadowInvLen>("_ShadowInvLen")
        .field<&ThemeReal3DCustomerShadow::_ShadowFadeParams>("_ShadowFadeParams");
}
