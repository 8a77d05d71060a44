// HSV shifts of a sprite.
#include "host/render/mask/SpriteRendererRGBtoHSVControl.h"

#include "engine/core/SceneObject.h"
#include "luabind/Declare.h"

// Finds the sprite renderer once on the first frame, then copies three script-set shifts into its
// property block on every update, doing nothing while there is no renderer.
SLOT_DECLARE(SpriteRendererRGBtoHSVControl, "SpriteRendererRGBtoHSVControl") {
    c.base<engine::Component>()
        .field<&SpriteRendererRGBtoHSVControl::_Hue>("_Hue")
        .field<&SpriteRendererRGBtoHSVControl::_Saturation>("_Saturation")
        .field<&SpriteRendererRGBtoHSVControl::_Value>("_Value");
}

void SpriteRendererRGBtoHSVControl::onFirstFrame() {
    mSpriteRenderer.reset(sceneObject()->getComponent<engine::SpriteRenderer>());
}

void SpriteRendererRGBtoHSVControl::onUpdate() {
    engine::SpriteRenderer* r = mSpriteRenderer.get();
    if (!r) return;
    // Fetched again each frame because the block may have changed since; sending back last frame's
    // contents would undo that.
    r->getPropertyBlock(materialPropertyBlock);
    materialPropertyBlock.setFloat("_Hue", _Hue);
    materialPropertyBlock.setFloat("_Saturation", _Saturation);
    materialPropertyBlock.setFloat("_Value", _Value);
    r->setPropertyBlock(materialPropertyBlock);
}
