// A sprite member of a rect mask group, with an optional self soft mask; all values travel in
// its property block over a shared material.
#pragma once
#include <memory>

#include "engine/render/PropertyBlock.h"
#include "engine/render/RenderBounds.h"
#include "engine/render/SpriteRenderer.h"
#include "host/render/mask/BlendOption.h"
#include "host/render/mask/CustomerRectMaskGroupChildren.h"
#include "host/render/mask/MaskMaterials.h"

class CustomerSpriteMasked : public CustomerRectMaskGroupChildren {
    SLOT_CLASS(CustomerSpriteMasked)
public:
    engine::Ref<engine::SpriteRenderer> m_SelfSoftMask;
    BlendOption m_blendOption = BlendOption::Normal;
    engine::Ref<engine::SpriteRenderer> m_spriteRenderer;
    std::shared_ptr<engine::Material> m_CustomMaterial;
    static mask::BlendOptionMaterials defaultMaterials;  // normal, addictive, lighten
    std::unique_ptr<engine::PropertyBlock> m_materialProperty;
    engine::RenderBounds mDefaultSelfSoftClipRect;
    engine::RenderBounds mLastSelfSoftMaskRelativeRect;

    bool orInit() const override { return m_materialProperty != nullptr; }
    void UpdateMaskGroupClipRect() override;
    void UpdateMaterial();

    void onCreated() override;
    void onFirstFrame() override;
    void onLateUpdate() override;
};
