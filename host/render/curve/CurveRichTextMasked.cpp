// The rich-text member's material copy and the clip rectangle it writes when it changes.
#include "host/render/curve/CurveRichTextMasked.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/text/RichText.h"
#include "host/render/curve/CurveGroup.h"
#include "luabind/Declare.h"

namespace {
// Clips a label by writing a rectangle, in the label's local space, into its own copy of the font
// material. Init finds the text and installs the copy, and the first frame installs a fresh one
// before InitMaskGroup. After that onLateUpdate recomputes the clip when the label changes, and
// UpdateMaskGroupClipRect does so on request.
constexpr float kEpsilonSq = 9.9999994e-11f;
}

void CurveRichTextMasked::Init() {
    if (mText) return;
    mLastTextRect = {};
    mLastClipVector4 = glm::vec4(0.0f);
    mText = sceneObject()->getComponent<engine::RichText>();
    SetMaterial();
}

std::shared_ptr<engine::Material> CurveRichTextMasked::CreateMaterialInstance(const engine::Material& source) {
    // The keyword and rectangle go on a copy, so other labels using the source material are
    // unaffected.
    auto m = engine::Material::Copy(source);
    m->setName(source.name() + " (Instance)");
    m->enableKeyword(engine::RichText::kClipKeyword);
    return m;
}

// Prefers m_Material over the font's shared material; with neither it returns null and SetMaterial
// leaves the label as it was.
std::shared_ptr<engine::Material> CurveRichTextMasked::GetMaterial() {
    if (m_Material) return CreateMaterialInstance(*m_Material);
    if (mText)
        if (auto shared = mText->fontSharedMaterial()) return CreateMaterialInstance(*shared);
    return nullptr;
}

void CurveRichTextMasked::SetMaterial() {
    if (!mText) return;
    if (auto m = GetMaterial()) mText->setFontMaterial(std::move(m));
}

void CurveRichTextMasked::onFirstFrame() {
    SetMaterial();
    InitMaskGroup();
}

void CurveRichTextMasked::onLateUpdate() {
    if (!mText) return;
    const uint64_t version = mText->transform()->version();
    const engine::Rect rect = mText->localRect();
    // Watches only the label's transform and rectangle; a change to the group alone is not noticed
    // here.
    if (version != lastTransformVersion_ || rect != mLastTextRect) {
        lastTransformVersion_ = version;
        mLastTextRect = rect;
        UpdateClip();
    }
}

void CurveRichTextMasked::UpdateClip() {
    if (!mText) return;
    glm::vec4 C{-32767, -32767, 32767, 32767};
    if (CurveGroup* g = group()) {
        const engine::Rect r = g->GetWorldRect();
        const engine::Transform* t = mText->transform();
        const glm::vec3 a = t->inverseTransformPoint({r.x, r.y, 0}), b = t->inverseTransformPoint({r.xMax(), r.yMax(), 0});
        const engine::Rect own = mText->localRect();
        // Intersects the two rectangles: a group spanning x -50 to 50 and a label spanning 20 to
        // 80 leave 20 to 50.
        C = {std::max(a.x, own.x), std::max(a.y, own.y), std::min(b.x, own.xMax()), std::min(b.y, own.yMax())};
    }
    const glm::vec4 d = C - mLastClipVector4;
    // Compares squared lengths, so a total change under about 0.00001 skips the material write.
    if (glm::dot(d, d) < kEpsilonSq) return;
    mLastClipVector4 = C;
    if (const auto& m = mText->fontMaterial()) m->setVector("_ClipRect", C);
}

SLOT_DECLARE(CurveRichTextMasked, "CurveRichTextMasked") {
    c.base<CurveGroupChildren>()
        .field<&CurveRichTextMasked::m_Material>("m_Material")
        .method<&CurveRichTextMasked::UpdateMaskGroupClipRect>("UpdateMaskGroupClipRect");
}
