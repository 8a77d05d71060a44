// A sprite seen only through a slice mask, drawn with its class's blend-option default material.
#pragma once
#include "host/render/mask/BaseSoftSliceMasked.h"
#include "host/render/BlendOption.h"
#include "host/render/mask/MaskMaterials.h"

class SpriteSoftSliceMasked : public BaseSoftSliceMasked {
    SLOT_CLASS(SpriteSoftSliceMasked)
public:
    BlendOption m_blendOption = BlendOption::Normal;

    static mask::BlendOptionMaterials defaultMaterials;

    void onFirstFrame() override;
    void onLateUpdate() override;

private:
    engine::Ref<engine::SpriteRenderer> renderer_;
    engine::Ref<engine::Texture> mainTexture_;  // the `_MainTex` last seen in ...
    const engine::PropertyBlock* mainTextureBlock_ = nullptr;  // ... this block
};
