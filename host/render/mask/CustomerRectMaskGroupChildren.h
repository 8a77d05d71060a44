// The base of every rect mask group member: knows its group and re-applies the group's
// rectangle to its renderer when told to.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

class CustomerRectMaskGroup;

class CustomerRectMaskGroupChildren : public engine::Component {
    SLOT_CLASS(CustomerRectMaskGroupChildren)
public:
    engine::Ref<CustomerRectMaskGroup> m_RectMaskGroup;
    bool m_ValidParentMaskGroup = true;

    // Whether the member has set up its renderer state; nothing touches the renderer before.
    virtual bool orInit() const { return false; }
    virtual void InitMaskGroup();
    virtual void UpdateMaskGroupClipRect() {}
    virtual void SwitchParent();
    virtual void SwitchMaskGroup(CustomerRectMaskGroup* newGroup);

    void SetGroupMask(CustomerRectMaskGroup* group);
    bool ValidParentMaskGroup() const { return m_ValidParentMaskGroup; }
    void SetValidParentMaskGroup(bool on);

    void onDestroyed() override;
    void onParentChanged() override;
};
