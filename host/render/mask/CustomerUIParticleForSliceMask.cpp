// The particle system under a UI slice mask: the image's regions in the particle renderer's block.
#include "host/render/mask/CustomerUIParticleForSliceMask.h"

#include "engine/core/SceneObject.h"
#include "luabind/Declare.h"

// Hands a slice mask's regions to a particle renderer through a property block, leaving the
// authored material's own values alone. The first frame caches the renderer and prepares the
// block; each late update runs UpdateMask and pushes the block only when blockChanged_ is set.
SLOT_DECLARE(CustomerUIParticleForSliceMask, "CustomerUIParticleForSliceMask") {
    c.base<BaseUISoftSliceMasked>().field<&CustomerUIParticleForSliceMask::m_OriginalMmaterial>("m_OriginalMmaterial");
}

void CustomerUIParticleForSliceMask::onFirstFrame() {
    auto* r = sceneObject()->getComponent<engine::ParticleSystemRenderer>();
    if (!r) return;
    renderer_.reset(r);
    r->setSharedMaterial(m_OriginalMmaterial);
    m_materialProperty = std::make_unique<engine::PropertyBlock>();
    // Starts from the values the renderer already holds, so pushing the block back does not drop
    // them.
    r->getPropertyBlock(*m_materialProperty);
    r->setPropertyBlock(*m_materialProperty);
}

void CustomerUIParticleForSliceMask::onLateUpdate() {
    engine::ParticleSystemRenderer* r = renderer_.get();
    if (!r) return;
    UpdateMask();
    if (blockChanged_) r->setPropertyBlock(*m_materialProperty);
}
