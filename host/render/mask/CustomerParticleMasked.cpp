// The masked particle system: group clip and self soft mask values in its renderer's block.
#include "host/render/mask/CustomerParticleMasked.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "host/render/mask/CustomerRectMaskGroup.h"
#include "host/render/mask/GroupClipValues.h"
#include "host/render/mask/MaskMaterials.h"
#include "host/render/mask/SelfSoftMask.h"
#include "luabind/Declare.h"

// Clips a particle system to its mask group and to an optional soft mask sprite, with all values
// held in one property block that goes back to the renderer after each change. onCreated picks the
// material and makes the block; without a renderer orInit stays false and the later steps do
// nothing. The first frame writes the textures, then the soft rectangle, then joins the group,
// which writes the clip.
std::shared_ptr<engine::Material> CustomerParticleMasked::m_defaultNormalMaterial;

SLOT_DECLARE(CustomerParticleMasked, "CustomerParticleMasked") {
    c.base<CustomerRectMaskGroupChildren>()
        .field<&CustomerParticleMasked::m_SelfSoftMask>("m_SelfSoftMask")
        .field<&CustomerParticleMasked::m_Texture>("m_Texture")
        .field<&CustomerParticleMasked::m_CustomMaterial>("m_CustomMaterial");
}

void CustomerParticleMasked::onCreated() {
    if (orInit()) return;
    auto* r = sceneObject()->getComponent<engine::ParticleSystemRenderer>();
    if (!r) return;
    m_ParticleRenderer.reset(r);
    m_materialProperty = std::make_unique<engine::PropertyBlock>();
    // The default is shared by the whole class, so it is made only when no custom material is
    // given and the last one is no longer alive.
    if (!m_CustomMaterial && !mask::Alive(m_defaultNormalMaterial))
        m_defaultNormalMaterial = mask::NewMaterial("Customer/CustomerParticleMasked");
    r->setSharedMaterial(m_CustomMaterial ? m_CustomMaterial : m_defaultNormalMaterial);
}

void CustomerParticleMasked::onFirstFrame() {
    if (!orInit()) return;
    textureStep();
    // Forced, so that the rectangle is written once even if the mask has not moved.
    selfSoftMaskStep(true);
    InitMaskGroup();
}

void CustomerParticleMasked::textureStep() {
    engine::ParticleSystemRenderer* r = m_ParticleRenderer.get();
    if (!r || !r->sharedMaterial()) return;
    engine::PropertyBlock& b = *m_materialProperty;
    // The custom material's own texture wins over m_Texture, and plain white is used when there is
    // neither. Tiling 1 and offset 0 show the chosen texture whole.
    if (m_CustomMaterial && m_CustomMaterial->mainTexture()) {
        b.setTexture("_MainTex", m_CustomMaterial->mainTexture());
        b.setVector("_MainTex_ST", {1, 1, 0, 0});
    } else if (m_Texture) {
        b.setTexture("_MainTex", m_Texture.get());
        b.setVector("_MainTex_ST", {1, 1, 0, 0});
    } else {
        b.setTexture("_MainTex", engine::Texture::white().get());
    }
    engine::SpriteRenderer* soft = m_SelfSoftMask.get();
    if (soft && soft->sprite()) {
        b.setTexture("_AlphaMask", soft->sprite()->texture());
        b.setVector("_AlphaMask_ST", mask::SelfSoftTextureVector(*soft->sprite()));
        b.setFloat("bUseSoftMask", 1);
    } else {
        b.setVector("_AlphaMask_ST", {1, 1, 0, 0});
        b.setTexture("_AlphaMask", engine::Texture::white().get());
        b.setFloat("bUseSoftMask", 0);
    }
    r->setPropertyBlock(b);
}

void CustomerParticleMasked::selfSoftMaskStep(bool forced) {
    engine::ParticleSystemRenderer* r = m_ParticleRenderer.get();
    if (!r || !r->sharedMaterial() || !m_materialProperty) return;
    // The moved test stands left of the &&, so it also runs on a forced pass and sees the
    // remembered rectangle each time.
    if (!mask::SelfSoftMaskMoved(m_SelfSoftMask.get(), mLastSelfSoftMaskRelativeRect) && !forced) return;
    engine::PropertyBlock& b = *m_materialProperty;
    if (engine::SpriteRenderer* soft = m_SelfSoftMask.get()) {
        b.setVector("_ClipSoftRect", mask::SelfSoftRect(*soft));
        b.setFloat("bUseSoftMask", 1);
    } else {
        b.setFloat("bUseSoftMask", 0);
    }
    r->setPropertyBlock(b);
}

void CustomerParticleMasked::onLateUpdate() { selfSoftMaskStep(false); }

void CustomerParticleMasked::UpdateMaskGroupClipRect() {
    if (!orInit()) return;
    // Naming PropertySheet lets the block pass as its base type; deduction would pick
    // PropertyBlock instead.
    mask::WriteGroupClip<engine::PropertySheet>(*m_materialProperty, m_RectMaskGroup.get());
    m_ParticleRenderer->setPropertyBlock(*m_materialProperty);
}

void CustomerParticleMasked::onDestroyed() {
    // This override hides the base version, which is what takes the member off its group's list,
    // so it has to be called by hand.
    CustomerRectMaskGroupChildren::onDestroyed();
    if (engine::ParticleSystemRenderer* r = m_ParticleRenderer.get()) r->setSharedMaterial(nullptr);
}
