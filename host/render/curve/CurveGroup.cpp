// The zone's change test, its cached world rectangle and the member list.
#include "host/render/curve/CurveGroup.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "host/render/curve/CurveGroupChildren.h"
#include "luabind/Declare.h"

namespace {
// Detects when the zone's size, position or radius differs from the values stored at the last
// refresh, then recomputes the rectangle and refreshes the members. The first frame collects
// members from the hierarchy and refreshes them once; later frames drop dead members before
// testing for a change. SetWorldRect stores the compared values, so it ends the change that
// orChangedMaskZone reports.
constexpr float kEpsilonSq = 9.9999994e-11f;
float lengthSq(glm::vec3 v) { return glm::dot(v, v); }
}  // namespace

void CurveGroup::AddMaskChild(CurveGroupChildren* child) {
    if (!child) return;
    for (const auto& c : mChildrenList)
        if (c.get() == child) return;
    mChildrenList.emplace_back(child);
}

void CurveGroup::RemoveMaskChild(CurveGroupChildren* child) {
    if (child) {
        auto it = std::find_if(mChildrenList.begin(), mChildrenList.end(), [&](const auto& c) { return c.get() == child; });
        if (it != mChildrenList.end()) mChildrenList.erase(it);
    }
    // Set even for a null child, so the next ClearLostChildren sweeps out entries whose object has
    // gone.
    bChildrenLost = true;
}

void CurveGroup::UpdateAllMaskChild() {
    ClearLostChildren();
    // By index: a member's refresh may join or leave the list.
    for (size_t i = 0; i < mChildrenList.size(); ++i)
        if (CurveGroupChildren* c = mChildrenList[i].get()) c->UpdateMaskGroupClipRect();
}

engine::Rect CurveGroup::GetWorldRect() {
    SetWorldRect();
    return mMaskRect;
}

bool CurveGroup::orChangedMaskZone() const {
    const glm::vec2 da = m_LastAreaSize - m_areaSize;
    if (glm::dot(da, da) >= kEpsilonSq) return true;
    if (lengthSq(transform()->position() - m_LastPosition) >= kEpsilonSq) return true;
    return m_curveRadius != m_LastCurveRadius;
}

void CurveGroup::SetWorldRect() {
    if (!orChangedMaskZone()) return;
    const glm::vec3 p = transform()->position();
    m_LastAreaSize = m_areaSize;
    m_LastPosition = p;
    m_LastCurveRadius = m_curveRadius;
    mMaskRect = zoneNow();
}

engine::Rect CurveGroup::zoneNow() const {
    // With the object at (10, 5) and an area of 4 by 2, the rectangle is {8, 4, 4, 2}.
    const glm::vec3 p = transform()->position();
    return {p.x - m_areaSize.x / 2, p.y - m_areaSize.y / 2, m_areaSize.x, m_areaSize.y};
}

void CurveGroup::InitAllMaskChild() {
    for (CurveGroupChildren* c : sceneObject()->getComponentsInChildren<CurveGroupChildren>())
        if (c->m_ValidParentMaskGroup) AddMaskChild(c);
}

void CurveGroup::ClearLostChildren() {
    if (!bChildrenLost) return;
    std::erase_if(mChildrenList, [](const auto& c) { return !c.get() || !c->sceneObject() || c->sceneObject()->destroyed(); });
    bChildrenLost = false;
}

// At z 2 with radius 10 the axis lies at z 12, so a point in the group's plane at the axis's
// height bends onto itself.
glm::vec3 CurveGroup::axisPoint() const {
    const glm::vec3 p = transform()->position();
    return {p.x, p.y, p.z + m_curveRadius};
}

bool CurveGroup::radiusUsable() {
    if (m_curveRadius > 0) {
        // Re-arms the report, so a radius that recovers and fails again is logged again.
        reportedRadius_ = false;
        return true;
    }
    if (!reportedRadius_) {
        reportedRadius_ = true;
        engine::Log::error("CurveGroup '" + sceneObject()->name() + "': m_curveRadius is " + std::to_string(m_curveRadius) +
                           "; a curve needs a radius above zero, so its members draw nothing");
    }
    return false;
}

void CurveGroup::onFirstFrame() {
    InitAllMaskChild();
    UpdateAllMaskChild();
}

void CurveGroup::onUpdate() {
    ClearLostChildren();
    // Tested before SetWorldRect, which would make the test false and leave the members without
    // their refresh.
    if (orChangedMaskZone()) {
        SetWorldRect();
        UpdateAllMaskChild();
    }
}

// Scripts can write the radius and area fields directly, because onUpdate finds the change by
// comparison.
SLOT_DECLARE(CurveGroup, "CurveGroup") {
    c.base<engine::Component>()
        .field<&CurveGroup::m_curveRadius>("m_curveRadius")
        .field<&CurveGroup::m_areaSize>("m_areaSize")
        .method<&CurveGroup::UpdateAllMaskChild>("UpdateAllMaskChild")
        // Rectangles reach the scripts as tables {x, y, width, height}, as template values do.
        .method("GetWorldRect", [](CurveGroup& g) { return engine::Value(g.GetWorldRect()); })
        .method<&CurveGroup::AddMaskChild>("AddMaskChild")
        .params({"child"})
        .method<&CurveGroup::RemoveMaskChild>("RemoveMaskChild")
        .params({"child"});
}
