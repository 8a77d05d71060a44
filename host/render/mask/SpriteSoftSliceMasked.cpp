// The slice-masked sprite: its regions and the sprite's texture in the renderer's block.
#include "host/render/mask/SpriteSoftSliceMasked.h"

#include "engine/core/SceneObject.h"
#include "luabind/Declare.h"

// Draws a sprite through a slice mask and sends the property block to the renderer only when
// something in it changed. The first frame sets the material for the blend option and fills the
// block from the renderer; each late update lets RefreshMask bring the mask's values up to date,
// then checks the sprite's texture, so both kinds of change go out in one write.
mask::BlendOptionMaterials SpriteSoftSliceMasked::defaultMaterials;

SLOT_DECLARE(SpriteSoftSliceMasked, "SpriteSoftSliceMasked") {
    c.base<BaseSoftSliceMasked>().field<&SpriteSoftSliceMasked::m_blendOption>("m_blendOption");
}

void SpriteSoftSliceMasked::onFirstFrame() {
    auto* r = sceneObject()->getComponent<engine::SpriteRenderer>();
    if (!r) return;
    renderer_.reset(r);
    r->setSharedMaterial(defaultMaterials.Get(m_blendOption, "Customer/SpriteSoftSliceMasked"));
    m_materialProperty = std::make_unique<engine::PropertyBlock>();
    r->getPropertyBlock(*m_materialProperty);
    r->setPropertyBlock(*m_materialProperty);
}

void SpriteSoftSliceMasked::onLateUpdate() {
    engine::SpriteRenderer* r = renderer_.get();
    if (!r) return;
    RefreshMask();
    bool changed = blockChanged_;
    // The block is this member's alone: what it last wrote as `_MainTex` is still there.
    const engine::Texture* main = r->sprite() ? r->sprite()->texture() : nullptr;
    // Remembering both texture and block skips the lookup on unchanged frames, while a replaced
    // block is checked again even if the texture is the same. The stored block address is only
    // compared, never read through.
    if (main && (mainTextureBlock_ != m_materialProperty.get() || mainTexture_.get() != main)) {
        if (m_materialProperty->getTexture("_MainTex") != main) {
            m_materialProperty->setTexture("_MainTex", main);
            changed = true;
        }
        mainTexture_.reset(main);
        mainTextureBlock_ = m_materialProperty.get();
    }
    if (changed) r->setPropertyBlock(*m_materialProperty);
}
