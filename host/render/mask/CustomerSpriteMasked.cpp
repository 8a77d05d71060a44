// The masked sprite: group clip and self soft mask values in its block.
#include "host/render/mask/CustomerSpriteMasked.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "host/render/mask/CustomerRectMaskGroup.h"
#include "host/render/mask/GroupClipValues.h"
#include "host/render/mask/SelfSoftMask.h"
#include "luabind/Declare.h"

// Draws a sprite clipped by its mask group and an optional soft mask, over a material that other
// sprites may share. onCreated sets the material and an empty block; from then on UpdateMaterial
// rewrites the block whole, whether the group's rectangle changed or the soft mask moved. Values
// of one object therefore stay off the shared material.
mask::BlendOptionMaterials CustomerSpriteMasked::defaultMaterials;

SLOT_DECLARE(CustomerSpriteMasked, "CustomerSpriteMasked") {
    c.base<CustomerRectMaskGroupChildren>()
        .field<&CustomerSpriteMasked::m_SelfSoftMask>("m_SelfSoftMask")
        .field<&CustomerSpriteMasked::m_blendOption>("m_blendOption")
        .field<&CustomerSpriteMasked::m_CustomMaterial>("m_CustomMaterial");
}

void CustomerSpriteMasked::onCreated() {
    if (orInit()) return;
    auto* r = sceneObject()->getComponent<engine::SpriteRenderer>();
    if (!r) return;
    m_spriteRenderer.reset(r);
    // A custom material wins, and m_blendOption then plays no part in the choice.
    r->setSharedMaterial(m_CustomMaterial ? m_CustomMaterial
                                          : defaultMaterials.Get(m_blendOption, "Customer/CustomerSpriteMasked"));
    m_materialProperty = std::make_unique<engine::PropertyBlock>();
    r->setPropertyBlock(*m_materialProperty);
}

void CustomerSpriteMasked::onFirstFrame() {
    if (!orInit()) return;
    // Joining the group already leads to UpdateMaterial through UpdateMaskGroupClipRect, which
    // needs the block made in onCreated.
    InitMaskGroup();
    UpdateMaterial();
}

void CustomerSpriteMasked::onLateUpdate() {
    // No set-up test is needed here, since UpdateMaterial returns when there is no block.
    if (!mask::SelfSoftMaskMoved(m_SelfSoftMask.get(), mLastSelfSoftMaskRelativeRect)) return;
    UpdateMaterial();
}

void CustomerSpriteMasked::UpdateMaskGroupClipRect() {
    if (orInit()) UpdateMaterial();
}

void CustomerSpriteMasked::UpdateMaterial() {
    if (!m_materialProperty) return;
    engine::PropertyBlock& b = *m_materialProperty;
    engine::SpriteRenderer* r = m_spriteRenderer.get();
    // The sprite's texture is copied into the block only here; without a sprite the block keeps
    // the last one.
    if (r && r->sprite()) b.setTexture("_MainTex", r->sprite()->texture());
    engine::SpriteRenderer* soft = m_SelfSoftMask.get();
    if (soft && soft->sprite()) {
        b.setTexture("_AlphaMask", soft->sprite()->texture());
        b.setVector("_AlphaMask_ST", mask::SelfSoftTextureVector(*soft->sprite()));
        b.setVector("_ClipSoftRect", mask::SelfSoftRect(*soft));
        b.setFloat("bUseSoftMask", 1);
    } else {
        b.setVector("_AlphaMask_ST", {1, 1, 0, 0});
        b.setTexture("_AlphaMask", engine::Texture::white().get());
        // The flag goes to 0 while _ClipSoftRect keeps its last value in the block, and white
        // fills the mask texture's place.
        b.setFloat("bUseSoftMask", 0);
    }
    mask::WriteGroupClip<engine::PropertySheet>(b, m_RectMaskGroup.get());
    if (r) r->setPropertyBlock(b);
}
