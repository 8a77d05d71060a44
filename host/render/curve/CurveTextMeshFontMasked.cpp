// The legacy text member's material and clip rectangle.
#include "host/render/curve/CurveTextMeshFontMasked.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/TextMesh.h"
#include "host/render/curve/CurveGroup.h"
#include "host/render/curve/CurveShaders.h"
#include "luabind/Declare.h"

// Draws a text mesh with a clipping material while the values that differ per text travel in a
// property block. That split lets all texts without a material of their own share this one
// default. Init finds the components and fills the block from the font; UpdateClip then adds
// colour and clip rectangle, and returns early until Init has succeeded.
std::shared_ptr<engine::Material> CurveTextMeshFontMasked::mDefaultMat;

void CurveTextMeshFontMasked::Init() {
    if (orInit()) return;
    mText = sceneObject()->getComponent<engine::TextMesh>();
    mMeshRenderer = sceneObject()->getComponent<engine::MeshRenderer>();
    if (!mText || !mMeshRenderer) return;
    const std::shared_ptr<engine::Material> fontMaterial = mText->font ? mText->font->material() : nullptr;
    mMeshRenderer->setSharedMaterial(fontMaterial);
    mMaterialPropertyBlock.emplace();
    if (fontMaterial) {
        // The renderer ends up on a material other than the font's, so the font's texture has to
        // come through the block.
        mMaterialPropertyBlock->setTexture("_MainTex", fontMaterial->mainTexture());
        mMaterialPropertyBlock->setColor("_Color", fontMaterial->color());
    }
    // Made once, by the first text that needs it, and reused by later ones.
    if (!m_Material && !mDefaultMat) mDefaultMat = CurveShaders::NewMaterial("Customer/TextMeshFontMasked");
    mMeshRenderer->setSharedMaterial(m_Material ? m_Material : mDefaultMat);
}

void CurveTextMeshFontMasked::onFirstFrame() {
    Init();
    InitMaskGroup();
}

void CurveTextMeshFontMasked::UpdateClip() {
    if (!orInit()) return;
    // Without a group the rectangle runs from -32767 to -32767 + 65534 = 32767 on both axes.
    engine::Rect R{-32767, -32767, 65534, 65534};
    if (CurveGroup* g = group()) R = g->GetWorldRect();
    // Replaces the font material's colour that Init put under the same name.
    mMaterialPropertyBlock->setColor("_Color", m_Color);
    mMaterialPropertyBlock->setVector("_ClipRect", {R.x, R.y, R.xMax(), R.yMax()});
    if (mMeshRenderer) mMeshRenderer->setPropertyBlock(*mMaterialPropertyBlock);
}

SLOT_DECLARE(CurveTextMeshFontMasked, "CurveTextMeshFontMasked") {
    c.base<CurveGroupChildren>()
        .field<&CurveTextMeshFontMasked::m_Color>("m_Color")
        .field<&CurveTextMeshFontMasked::m_Material>("m_Material")
        .method<&CurveTextMeshFontMasked::UpdateMaskGroupClipRect>("UpdateMaskGroupClipRect");
}
