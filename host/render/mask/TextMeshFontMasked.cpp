// The masked plain text mesh: `_ClipRect` (xMin, yMin, xMax, yMax in world x/y) and its colour.
#include "host/render/mask/TextMeshFontMasked.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "host/render/mask/CustomerRectMaskGroup.h"
#include "host/render/mask/MaskMaterials.h"
#include "luabind/Declare.h"

// Draws a text mesh with the masked font shader and passes it the group's clip rectangle and the
// text colour. orUseMaterialBlock picks the route: a class-wide material with this object's values
// in a property block, or a material of its own that is written directly. The first frame builds
// the chosen one from the font's material and then calls InitMaskGroup. UpdateMaskGroupClipRect
// writes the values and also runs after animated values are applied.
std::shared_ptr<engine::Material> TextMeshFontMasked::mDefaultMat;

SLOT_DECLARE(TextMeshFontMasked, "TextMeshFontMasked") {
    c.base<CustomerRectMaskGroupChildren>()
        .field<&TextMeshFontMasked::orUseMaterialBlock>("orUseMaterialBlock")
        .field<&TextMeshFontMasked::m_Color>("m_Color");
}

namespace {
const char* const kShader = "Customer/TextMeshFontMasked";
}

bool TextMeshFontMasked::orInit() const {
    // Guards both sides: onFirstFrame stops when this is true, UpdateMaskGroupClipRect when it is
    // false. The block counts only on the route that dereferences it.
    return orUseMaterialBlock ? mText && mMaterialPropertyBlock : bool(mText);
}

void TextMeshFontMasked::onFirstFrame() {
    if (orInit()) return;
    auto* text = sceneObject()->getComponent<engine::TextMesh>();
    auto* r = sceneObject()->getComponent<engine::MeshRenderer>();
    if (!text || !r) return;
    mMeshRenderer.reset(r);
    std::shared_ptr<engine::Material> source = text->font ? text->font->material() : nullptr;
    if (orUseMaterialBlock) {
        mMaterialPropertyBlock = std::make_unique<engine::PropertyBlock>();
        if (source) {
            mMaterialPropertyBlock->setTexture("_MainTex", source->mainTexture());
            mMaterialPropertyBlock->setColor("_Color", source->color());
        }
        // Made by the first member that needs it and again if the held one is no longer alive.
        // Members can share it because clip and colour sit in their own blocks.
        if (!mask::Alive(mDefaultMat)) mDefaultMat = mask::NewMaterial(kShader);
        r->setSharedMaterial(mDefaultMat);
    } else {
        ownMaterial_ = mask::NewMaterial(kShader);
        ownMaterial_->setName(ownMaterial_->name() + " (Instance)");
        if (source) {
            // Only this route takes over the font material's keywords; the block route takes just
            // texture and colour.
            for (const std::string& k : source->keywords()) ownMaterial_->enableKeyword(k);
            ownMaterial_->setColor("_Color", source->color());
            ownMaterial_->setMainTexture(source->mainTexture());
        }
        r->setSharedMaterial(ownMaterial_);
    }
    // Assigned after material and block are in place, because orInit reads mText as the sign of a
    // finished set-up.
    mText.reset(text);  // set up from here on
    if (engine::Material* m = r->sharedMaterial(); m && !m->hasProperty("_ClipRect"))
        engine::Log::warning("Material Shader:" + (m->shader() ? m->shader()->name() : std::string()) +
                             " 属性:_ClipRect 不存在");
    InitMaskGroup();
}

void TextMeshFontMasked::UpdateMaskGroupClipRect() {
    if (!orInit()) return;
    // Used when there is no group: a rectangle so wide that text at ordinary positions lies inside
    // it.
    glm::vec4 clip(-32767, -32767, 32767, 32767);
    if (const CustomerRectMaskGroup* g = m_RectMaskGroup.get()) {
        const engine::Rect& m = g->mMaskRect;
        // A group rectangle at (2, 3) sized 10 by 4 becomes (2, 3, 12, 7).
        clip = {m.x, m.y, m.xMax(), m.yMax()};
    }
    // Takes the place of the font material's colour that was copied during set-up.
    const glm::vec4 color(m_Color.r, m_Color.g, m_Color.b, m_Color.a);
    if (orUseMaterialBlock) {
        mMaterialPropertyBlock->setVector("_ClipRect", clip);
        mMaterialPropertyBlock->setColor("_Color", color);
        if (mMeshRenderer) mMeshRenderer->setPropertyBlock(*mMaterialPropertyBlock);
    } else if (mMeshRenderer && mMeshRenderer->sharedMaterial()) {
        mMeshRenderer->sharedMaterial()->setVector("_ClipRect", clip);
        mMeshRenderer->sharedMaterial()->setColor("_Color", color);
    }
}

void TextMeshFontMasked::onAnimatedValuesApplied() { UpdateMaskGroupClipRect(); }
