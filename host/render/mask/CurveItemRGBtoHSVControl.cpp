// HSV shifts of a curve item.
#include "host/render/mask/CurveItemRGBtoHSVControl.h"

#include "engine/core/SceneObject.h"
#include "host/render/mask/SpriteRendererRGBtoHSVControl.h"
#include "luabind/Declare.h"

// Passes three HSV shifts to a curve item on every update through the item's property block. The
// block is read, changed and set back in that order, so the item's other values survive.
SLOT_DECLARE(CurveItemRGBtoHSVControl, "CurveItemRGBtoHSVControl") {
    c.base<engine::Component>()
        .field<&CurveItemRGBtoHSVControl::_Hue>("_Hue")
        .field<&CurveItemRGBtoHSVControl::_Saturation>("_Saturation")
        .field<&CurveItemRGBtoHSVControl::_Value>("_Value");
}

void CurveItemRGBtoHSVControl::onFirstFrame() {
    // Looked up once, so a CurveItem added to the object later is not picked up.
    mSpriteRenderer.reset(sceneObject()->getComponent<CurveItem>());
}

void CurveItemRGBtoHSVControl::onUpdate() {
    CurveItem* item = mSpriteRenderer.get();
    if (!item) return;
    // Both calls do nothing until the item has built its block.
    item->GetPropertyBlock(materialPropertyBlock);
    // Written each frame, so changes to the three fields from scripts or animation show without a
    // notification.
    SpriteRendererRGBtoHSVControl::WriteShifts(materialPropertyBlock, _Hue, _Saturation, _Value);
    item->SetPropertyBlock(materialPropertyBlock);
}
