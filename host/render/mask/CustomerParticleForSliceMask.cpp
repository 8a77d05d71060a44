// The slice-masked particle system: its regions in the particle renderer's block.
#include "host/render/mask/CustomerParticleForSliceMask.h"

#include "engine/core/SceneObject.h"
#include "luabind/Declare.h"

// Masks a particle system by keeping its values in one property block. The first frame finds the
// renderer, gives it the authored material and fills the block from it; each late update then
// calls RefreshMask and hands the block back only if blockChanged_ is set.
SLOT_DECLARE(CustomerParticleForSliceMask, "CustomerParticleForSliceMask") {
    c.base<BaseSoftSliceMasked>()
        .field<&CustomerParticleForSliceMask::m_OriginalMmaterial>("m_OriginalMmaterial")
        .field<&CustomerParticleForSliceMask::mTexture2D>("mTexture2D");
}

void CustomerParticleForSliceMask::onFirstFrame() {
    auto* r = sceneObject()->getComponent<engine::ParticleSystemRenderer>();
    if (!r) return;
    renderer_.reset(r);
    r->setSharedMaterial(m_OriginalMmaterial);
    m_materialProperty = std::make_unique<engine::PropertyBlock>();
    // Starting from the renderer's present values keeps them when the whole block is set again.
    r->getPropertyBlock(*m_materialProperty);
    r->setPropertyBlock(*m_materialProperty);
}

void CustomerParticleForSliceMask::onLateUpdate() {
    engine::ParticleSystemRenderer* r = renderer_.get();
    if (!r) return;
    RefreshMask();
    if (blockChanged_) r->setPropertyBlock(*m_materialProperty);
}
