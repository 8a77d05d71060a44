// The masked rich-text label: the group rectangle in the label's own space, cut to its layout
// rectangle, as the clip of its font material copy.
#include "host/render/mask/CustomerRichTextMasked.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "host/render/mask/CustomerRectMaskGroup.h"
#include "host/render/mask/MaskMaterials.h"
#include "luabind/Declare.h"

SLOT_DECLARE(CustomerRichTextMasked, "CustomerRichTextMasked") {
    c.base<CustomerRectMaskGroupChildren>().field<&CustomerRichTextMasked::m_Material>("m_Material");
}

void CustomerRichTextMasked::onCreated() {
    if (mText) return;
    mLastClipVector4 = glm::vec4(0.0f);
    mLastTextRect = {};
    mText.reset(sceneObject()->getComponent<engine::RichText>());
    assignMaterial();
}

void CustomerRichTextMasked::assignMaterial() {
    engine::RichText* t = mText.get();
    if (!t) return;
    const std::shared_ptr<engine::Material> source = m_Material ? m_Material : t->fontSharedMaterial();
    if (source) t->makeClipMaterial(source);  // a copy named "<source> (Instance)", clip keyword on
}

void CustomerRichTextMasked::onFirstFrame() {
    assignMaterial();
    InitMaskGroup();
}

void CustomerRichTextMasked::onLateUpdate() {
    engine::RichText* t = mText.get();
    if (!t) return;
    const engine::Rect r = t->localRect();
    if (r == mLastTextRect) return;
    mLastTextRect = r;
    UpdateMaskGroupClipRect();
}

void CustomerRichTextMasked::UpdateMaskGroupClipRect() {
    engine::RichText* t = mText.get();
    if (!t) return;
    glm::vec4 clip(-32767, -32767, 32767, 32767);
    if (const CustomerRectMaskGroup* g = m_RectMaskGroup.get()) {
        const engine::Rect& m = g->mMaskRect;
        const engine::Transform& tr = *t->transform();
        const glm::vec3 a = tr.inverseTransformPoint({m.x, m.y, 0});
        const glm::vec3 b = tr.inverseTransformPoint({m.xMax(), m.yMax(), 0});
        // A mirrored label turns the corners round: the rectangle is put back in order before
        // it is cut to the text's own rectangle.
        const glm::vec2 lo = glm::min(glm::vec2(a), glm::vec2(b)), hi = glm::max(glm::vec2(a), glm::vec2(b));
        const engine::Rect tr2 = t->localRect();
        clip = {std::max(lo.x, tr2.x), std::max(lo.y, tr2.y), std::min(hi.x, tr2.xMax()), std::min(hi.y, tr2.yMax())};
    }
    if (mask::ApproxEqual(clip, mLastClipVector4)) return;
    mLastClipVector4 = clip;
    if (t->hasInstanceMaterial()) t->fontMaterial()->setVector("_ClipRect", clip);
}
