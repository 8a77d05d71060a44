// Hands the mask item's corners and sprite to every registered member after the frame's updates.
#include "host/render/curve/CurveAlphaMask.h"

#include "engine/core/SceneObject.h"
#include "host/render/curve/CurveItem.h"
#include "host/render/curve/CurveSkeleton.h"
#include "luabind/Declare.h"

namespace {
// Keeps two lists of mask members without null or duplicate entries and passes the mask on to them
// once per late update. The mask is the CurveItem found on the same object at the first frame;
// without one, nothing is sent. Its two corners sit in a borrowed array that has to outlive both
// loops.
template <class T>
void addOnce(std::vector<engine::Ref<T>>& list, T* member) {
    if (!member) return;
    // CurveItem::Build may register the same item on each run, and a second entry would write its
    // mask twice per frame.
    for (const auto& m : list)
        if (m.get() == member) return;
    list.emplace_back(member);
}
}  // namespace

void CurveAlphaMask::AddCurveChild(CurveItem* item) { addOnce(m_curveItemChildrenList, item); }
void CurveAlphaMask::AddCurveSkeletonChild(CurveSkeleton* member) { addOnce(m_curveSkeletonChildrenList, member); }

void CurveAlphaMask::onFirstFrame() { m_selfItem.reset(sceneObject()->getComponent<CurveItem>()); }

void CurveAlphaMask::onLateUpdate() {
    CurveItem* self = m_selfItem.get();
    if (!self) return;
    std::vector<glm::vec3> corners = self->worldCorners();
    engine::Sprite* sprite = self->m_mainSprite.get();
    for (const auto& m : m_curveItemChildrenList)
        if (CurveItem* item = m.get()) item->SetMaskArea(corners[0], corners[1], sprite);
    for (const auto& m : m_curveSkeletonChildrenList)
        if (CurveSkeleton* skeleton = m.get()) skeleton->SetMaskArea(corners[0], corners[1], sprite);
    // worldCorners pops its array from this same pool, so it goes back after the last read.
    if (self->mVector3Pool) self->mVector3Pool->recycle(std::move(corners));
}

SLOT_DECLARE(CurveAlphaMask, "CurveAlphaMask") {
    c.base<engine::Component>()
        .field<&CurveAlphaMask::showMask>("showMask")
        .method<&CurveAlphaMask::AddCurveChild>("AddCurveChild")
        .params({"item"})
        .method<&CurveAlphaMask::AddCurveSkeletonChild>("AddCurveSkeletonChild")
        .params({"member"});
}
