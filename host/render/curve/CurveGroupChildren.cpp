// Membership of a curve group: following the nearest ancestor group, or keeping one set by hand.
#include "host/render/curve/CurveGroupChildren.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "host/render/curve/CurveGroup.h"
#include "luabind/Declare.h"

// Moves a member between groups, with SwitchMaskGroup updating both groups' lists and the member's
// own reference together. While m_ValidParentMaskGroup is true the group comes from the ancestors;
// otherwise SetGroupMask supplies it.
CurveGroup* CurveGroupChildren::group() const { return m_RectMaskGroup.get(); }

void CurveGroupChildren::InitMaskGroup() {
    if (m_ValidParentMaskGroup) SwitchParent();
    else SetGroupMask(m_RectMaskGroup.get());
}

void CurveGroupChildren::SetGroupMask(CurveGroup* group) {
    if (m_ValidParentMaskGroup) {
        engine::Log::error("自定义 CurveGroupMask，请设置 m_ValidParentMaskGroup 字段 为 false");
        return;
    }
    // Before set-up the group is only remembered; InitMaskGroup later passes it back here to join
    // its list.
    if (orInit()) SwitchMaskGroup(group);
    else m_RectMaskGroup.reset(group);
}

void CurveGroupChildren::setValidParentMaskGroup(bool on) {
    if (on == m_ValidParentMaskGroup) return;
    m_ValidParentMaskGroup = on;
    // Switching the flag off keeps the current group.
    if (on) SwitchParent();
}

void CurveGroupChildren::SwitchParent() {
    if (!m_ValidParentMaskGroup || !sceneObject()) return;
    SwitchMaskGroup(sceneObject()->getComponentInParent<CurveGroup>());
}

void CurveGroupChildren::SwitchMaskGroup(CurveGroup* newGroup) {
    if (CurveGroup* current = m_RectMaskGroup.get()) current->RemoveMaskChild(this);
    if (newGroup) newGroup->AddMaskChild(this);
    // Set before the refresh, which reads the new group through group(). A null group leaves the
    // member in no list.
    m_RectMaskGroup.reset(newGroup);
    UpdateMaskGroupClipRect();
}

// Writing the m_ValidParentMaskGroup field changes just the flag, while the ValidParentMaskGroup
// property also looks up the ancestor group when turned on.
SLOT_DECLARE(CurveGroupChildren, "CurveGroupChildren") {
    c.base<engine::Component>()
        .field<&CurveGroupChildren::m_RectMaskGroup>("m_RectMaskGroup")
        .field<&CurveGroupChildren::m_ValidParentMaskGroup>("m_ValidParentMaskGroup")
        .method<&CurveGroupChildren::SetGroupMask>("SetGroupMask")
        .params({"group"})
        .method<&CurveGroupChildren::UpdateMaskGroupClipRect>("UpdateMaskGroupClipRect")
        .property("ValidParentMaskGroup", &CurveGroupChildren::ValidParentMaskGroup,
                  &CurveGroupChildren::setValidParentMaskGroup);
}
