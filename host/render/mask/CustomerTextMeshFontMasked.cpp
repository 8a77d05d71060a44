// The masked custom text mesh: `_ClipRect` (xMin, yMin, xMax, yMax in world x/y).
#include "host/render/mask/CustomerTextMeshFontMasked.h"

#include "engine/core/SceneObject.h"
#include "host/render/mask/CustomerRectMaskGroup.h"
#include "host/render/mask/MaskMaterials.h"
#include "luabind/Declare.h"

// Gives a custom text mesh a masked material and writes the group's rectangle to it as a clip.
// orUseMaterialBlock picks the storage: a property block over one class-wide material, or a
// separate material for each object. Set-up happens on the first frame, and joining the group at
// its end writes the first clip.
std::shared_ptr<engine::Material> CustomerTextMeshFontMasked::mDefaultMat;

SLOT_DECLARE(CustomerTextMeshFontMasked, "CustomerTextMeshFontMasked") {
    c.base<CustomerRectMaskGroupChildren>().field<&CustomerTextMeshFontMasked::orUseMaterialBlock>("orUseMaterialBlock");
}

namespace {
const char* const kShader = "Customer/TextMeshFontMasked";
}

bool CustomerTextMeshFontMasked::orInit() const {
    return orUseMaterialBlock ? mText && mMaterialPropertyBlock : bool(mText);
}

void CustomerTextMeshFontMasked::onFirstFrame() {
    if (orInit()) return;
    auto* text = sceneObject()->getComponent<CustomerTextMesh>();
    auto* r = sceneObject()->getComponent<engine::MeshRenderer>();
    if (!text || !r) return;
    mMeshRenderer.reset(r);
    std::shared_ptr<engine::Material> source = text->font() ? text->font()->material() : nullptr;
    if (orUseMaterialBlock) {
        mMaterialPropertyBlock = std::make_unique<engine::PropertyBlock>();
        // The shared default knows nothing of this font, so its texture and colour travel in the
        // block.
        if (source) {
            mMaterialPropertyBlock->setTexture("_MainTex", source->mainTexture());
            mMaterialPropertyBlock->setColor("_Color", source->color());
        }
        if (!mask::Alive(mDefaultMat)) mDefaultMat = mask::NewMaterial(kShader);
        r->setSharedMaterial(mDefaultMat);
    } else {
        ownMaterial_ = mask::NewMaterial(kShader);
        ownMaterial_->setName(ownMaterial_->name() + " (Instance)");
        if (source) {
            // Keywords are copied apart from the values, so that the new material has the source's
            // shader switches as well as its properties.
            for (const std::string& k : source->keywords()) ownMaterial_->enableKeyword(k);
            ownMaterial_->values().merge(source->values());  // all of the source's properties
        }
        r->setSharedMaterial(ownMaterial_);
    }
    // Set last, because it turns orInit true: InitMaskGroup needs that for the clip to be written
    // and, in block mode, for the block to reach the renderer at all.
    mText.reset(text);
    InitMaskGroup();
}

void CustomerTextMeshFontMasked::UpdateMaskGroupClipRect() {
    if (!orInit()) return;
    // Without a group these wide limits stay, so text inside them is not cut.
    glm::vec4 clip(-32767, -32767, 32767, 32767);
    if (const CustomerRectMaskGroup* g = m_RectMaskGroup.get()) {
        const engine::Rect& m = g->mMaskRect;
        // Turned from corner and size into two corners: x 8, y 4, width 4, height 2 becomes (8, 4,
        // 12, 6).
        clip = {m.x, m.y, m.xMax(), m.yMax()};
    }
    if (orUseMaterialBlock) {
        mMaterialPropertyBlock->setVector("_ClipRect", clip);
        if (mMeshRenderer) mMeshRenderer->setPropertyBlock(*mMaterialPropertyBlock);
    } else if (mMeshRenderer && mMeshRenderer->sharedMaterial()) {
        mMeshRenderer->sharedMaterial()->setVector("_ClipRect", clip);
    }
}
