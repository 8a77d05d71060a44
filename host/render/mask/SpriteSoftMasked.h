// A sprite faded by the alpha of one mask sprite over the mask's world rectangle.
#pragma once
#include <memory>

#include "engine/render/PropertyBlock.h"
#include "engine/render/SpriteRenderer.h"
#include "host/render/mask/BlendOption.h"
#include "host/render/mask/MaskMaterials.h"

class SpriteSoftMasked : public engine::Component {
    SLOT_CLASS(SpriteSoftMasked)
public:
    engine::Ref<engine::SpriteRenderer> m_mask;
    BlendOption m_blendOption = BlendOption::Normal;
    engine::Ref<engine::SpriteRenderer> m_spriteRenderer;
    std::shared_ptr<engine::Material> m_material;
    static mask::BlendOptionMaterials defaultMaterials;  // normal, addictive, lighten
    std::unique_ptr<engine::PropertyBlock> m_materialProperty;

    void onFirstFrame() override;
    void onLateUpdate() override;
};
