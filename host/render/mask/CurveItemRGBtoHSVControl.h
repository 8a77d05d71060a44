// Hands hue, saturation and value shifts to its curve item's shader every frame, through the
// item's block so the clip and mask values the item keeps there survive.
#pragma once
#include "engine/render/PropertyBlock.h"
#include "host/render/curve/CurveItem.h"

class CurveItemRGBtoHSVControl : public engine::Component {
    SLOT_CLASS(CurveItemRGBtoHSVControl)
public:
    engine::Ref<CurveItem> mSpriteRenderer;
    engine::PropertyBlock materialPropertyBlock;
    float _Hue = 0, _Saturation = 0, _Value = 0;

    void onFirstFrame() override;
    void onUpdate() override;
};
