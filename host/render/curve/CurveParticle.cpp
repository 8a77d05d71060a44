// The curve particle member's material and block values.
#include "host/render/curve/CurveParticle.h"

#include "engine/core/SceneObject.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "host/render/curve/CurveGroup.h"
#include "host/render/curve/CurveShaders.h"
#include "luabind/Declare.h"

// Gives a particle renderer its material and per-object values. Build first runs Init, which
// creates the property block and caches the renderer, then assigns a material and calls
// InitMaskGroup. UpdateMaskGroupClipRect refills the block and hands it to the renderer, while
// onAnimatedValuesApplied refreshes the tint alone. The block's existence is the initialised flag,
// so both updates do nothing before Init.
std::shared_ptr<engine::Material> CurveParticle::m_defaultNormalMaterial;
std::shared_ptr<engine::Material> CurveParticle::m_defaultAddictiveMaterial;
std::shared_ptr<engine::Material> CurveParticle::m_defaultLightenMaterial;

std::shared_ptr<engine::Material> CurveParticle::GetDefaultMaterial(BlendOption option) {
    std::shared_ptr<engine::Material>* slot = &m_defaultNormalMaterial;
    int src = 5, dst = 10;
    if (option == BlendOption::Addictive) slot = &m_defaultAddictiveMaterial, src = 5, dst = 1;
    else if (option == BlendOption::Lighten) slot = &m_defaultLightenMaterial, src = 2, dst = 1;
    // Built once per option and then shared, so changing a returned material affects every user of
    // it. Addictive gets the pair 5 and 1, Lighten 2 and 1, anything else 5 and 10.
    if (!*slot) {
        *slot = CurveShaders::NewMaterial("Customer/CurveParticle");
        CurveShaders::SetBlend(**slot, src, dst);
    }
    return *slot;
}

void CurveParticle::Init() {
    if (orInit()) return;
    m_materialProperty.emplace();
    m_particleSystemRenderer = sceneObject()->getComponent<engine::ParticleSystemRenderer>();
}

void CurveParticle::Build() {
    Init();
    // An assigned m_material wins, and blendOption then has no effect.
    if (m_particleSystemRenderer) m_particleSystemRenderer->setSharedMaterial(m_material ? m_material : GetDefaultMaterial(blendOption));
    InitMaskGroup();
}

void CurveParticle::UpdateMaskGroupClipRect() {
    if (!orInit()) return;
    engine::PropertyBlock& b = *m_materialProperty;
    if (m_sprite && m_sprite->texture()) {
        const engine::Rect T = m_sprite->textureRect();
        const float W = float(m_sprite->texture()->width()), H = float(m_sprite->texture()->height());
        b.setTexture("_MainTex", m_sprite->texture());
        // Scale, then offset, as fractions of the texture: a 64x32 region at (128, 0) in a 256x128
        // texture gives (0.25, 0.25, 0.5, 0).
        b.setVector("_MainTex_ST", {T.width / W, T.height / H, T.x / W, T.y / H});
    }
    b.setColor("_TintColor", m_color);
    if (CurveGroup* g = group()) {
        const glm::vec3 axis = g->axisPoint();
        b.setVector("_Center", {0.0f, axis.y, axis.z, 0.0f});
        b.setFloat("_AreaWidth", g->m_areaSize.x);
        b.setFloat("_AreaHeight", g->m_areaSize.y);
    }
    if (m_particleSystemRenderer) m_particleSystemRenderer->setPropertyBlock(b);
}

void CurveParticle::onAnimatedValuesApplied() {
    if (!orInit()) return;
    // Sprite, centre and area keep their values from the last full update.
    m_materialProperty->setColor("_TintColor", m_color);
    if (m_particleSystemRenderer) m_particleSystemRenderer->setPropertyBlock(*m_materialProperty);
}

SLOT_DECLARE(CurveParticle, "CurveParticle") {
    c.base<CurveGroupChildren>()
        .field<&CurveParticle::m_sprite>("m_sprite")
        .field<&CurveParticle::m_color>("m_color")
        .field<&CurveParticle::blendOption>("blendOption")
        .field<&CurveParticle::m_material>("m_material")
        .method<&CurveParticle::Build>("Build")
        .method<&CurveParticle::UpdateMaskGroupClipRect>("UpdateMaskGroupClipRect");
}
