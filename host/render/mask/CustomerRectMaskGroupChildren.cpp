// Rect mask group membership: joining the nearest group, explicit groups and switching.
#include "host/render/mask/CustomerRectMaskGroupChildren.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "host/render/mask/CustomerRectMaskGroup.h"
#include "luabind/Declare.h"

// Keeps a member and its group in step: the group's list holds the member, and m_RectMaskGroup
// points back. With m_ValidParentMaskGroup on, the group is looked up among the parents, again
// after each parent change; with it off, SetGroupMask chooses it. Both ways end in
// SwitchMaskGroup.
SLOT_DECLARE(CustomerRectMaskGroupChildren, "CustomerRectMaskGroupChildren") {
    c.base<engine::Component>()
        .field<&CustomerRectMaskGroupChildren::m_RectMaskGroup>("m_RectMaskGroup")
        .field<&CustomerRectMaskGroupChildren::m_ValidParentMaskGroup>("m_ValidParentMaskGroup")
        .method<&CustomerRectMaskGroupChildren::SetGroupMask>("SetGroupMask")
        .params({"group"})
        .method<&CustomerRectMaskGroupChildren::UpdateMaskGroupClipRect>("UpdateMaskGroupClipRect")
        .property("ValidParentMaskGroup", &CustomerRectMaskGroupChildren::ValidParentMaskGroup,
                  &CustomerRectMaskGroupChildren::SetValidParentMaskGroup);
}

void CustomerRectMaskGroupChildren::InitMaskGroup() {
    if (m_ValidParentMaskGroup) SwitchParent();
    else SetGroupMask(m_RectMaskGroup.get());
}

void CustomerRectMaskGroupChildren::SetGroupMask(CustomerRectMaskGroup* group) {
    if (m_ValidParentMaskGroup) {
        engine::Log::error("自定义 GroupMask，请设置 m_ValidParentMaskGroup 字段 为 false");
        return;
    }
    // Before set-up the group is only remembered; InitMaskGroup passes it through here again
    // later, and then the member is really listed.
    if (orInit()) SwitchMaskGroup(group);
    else m_RectMaskGroup.reset(group);
}

void CustomerRectMaskGroupChildren::SetValidParentMaskGroup(bool on) {
    if (on == m_ValidParentMaskGroup) return;
    m_ValidParentMaskGroup = on;
    // Switching the flag off looks nothing up, so the current group stays until SetGroupMask
    // replaces it.
    if (on) SwitchParent();
}

void CustomerRectMaskGroupChildren::SwitchParent() {
    if (!m_ValidParentMaskGroup) return;
    SwitchMaskGroup(sceneObject()->getComponentInParent<CustomerRectMaskGroup>());
}

void CustomerRectMaskGroupChildren::SwitchMaskGroup(CustomerRectMaskGroup* newGroup) {
    // Removal must come before adding. If both groups are the same, adding first would be ignored
    // as a duplicate and the removal would then drop the member.
    if (CustomerRectMaskGroup* current = m_RectMaskGroup.get()) current->RemoveMaskChild(this);
    if (newGroup) newGroup->AddMaskChild(this);
    m_RectMaskGroup.reset(newGroup);
    // The overrides read m_RectMaskGroup, so it is set before this call. It runs for a null group
    // too, letting them write values for no clipping.
    UpdateMaskGroupClipRect();
}

void CustomerRectMaskGroupChildren::onDestroyed() {
    if (CustomerRectMaskGroup* g = m_RectMaskGroup.get()) g->RemoveMaskChild(this);
}

void CustomerRectMaskGroupChildren::onParentChanged() { SwitchParent(); }
