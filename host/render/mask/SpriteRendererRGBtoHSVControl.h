// Hands hue, saturation and value shifts to its sprite's shader every frame, through the
// renderer's block so the values other components put there survive.
#pragma once
#include "engine/render/PropertyBlock.h"
#include "engine/render/SpriteRenderer.h"

class SpriteRendererRGBtoHSVControl : public engine::Component {
    SLOT_CLASS(SpriteRendererRGBtoHSVControl)
public:
    engine::Ref<engine::SpriteRenderer> mSpriteRenderer;
    engine::PropertyBlock materialPropertyBlock;
    float _Hue = 0, _Saturation = 0, _Value = 0;

    void onFirstFrame() override;
    void onUpdate() override;
};
