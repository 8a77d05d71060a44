// The base of every member of a curve group: knows its group and re-applies the group's
// parameters to its renderer when told to.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

class CurveGroup;

class CurveGroupChildren : public engine::Component {
    SLOT_CLASS(CurveGroupChildren)
public:
    engine::Ref<CurveGroup> m_RectMaskGroup;
    bool m_ValidParentMaskGroup = true;

    void onParentChanged() override { SwitchParent(); }

    // Whether the member has set up its renderer state.
    virtual bool orInit() { return false; }
    virtual void InitMaskGroup();
    virtual void SwitchParent();
    virtual void SwitchMaskGroup(CurveGroup* newGroup);
    virtual void UpdateMaskGroupClipRect() = 0;

    void SetGroupMask(CurveGroup* group);
    bool ValidParentMaskGroup() const { return m_ValidParentMaskGroup; }
    void setValidParentMaskGroup(bool on);

    // The member's group while it is alive, else none.
    CurveGroup* group() const;
};
