// A curved display zone: a rectangle centred on the object, drawn as if it lay on a horizontal
// cylinder one radius behind it. Tells its members to refresh whenever the zone changes.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Value.h"

class CurveGroupChildren;

class CurveGroup : public engine::Component {
    SLOT_CLASS(CurveGroup)
public:
    float m_curveRadius = 0;
    glm::vec2 m_areaSize{0.0f};
    glm::vec2 m_LastAreaSize{0.0f};
    glm::vec3 m_LastPosition{0.0f};
    float m_LastCurveRadius = 0;
    engine::Rect mMaskRect;
    std::vector<engine::Ref<CurveGroupChildren>> mChildrenList;
    bool bChildrenLost = false;

    void AddMaskChild(CurveGroupChildren* child);
    void RemoveMaskChild(CurveGroupChildren* child);
    void UpdateAllMaskChild();
    engine::Rect GetWorldRect();
    // The zone as it is now, leaving the stored one (and so the next change check) alone.
    engine::Rect zoneNow() const;

    bool orChangedMaskZone() const;
    void SetWorldRect();
    void InitAllMaskChild();
    void ClearLostChildren();

    // The cylinder's axis point handed to the bend shaders: (x, y, z + radius) of the group.
    glm::vec3 axisPoint() const;
    // False, with one error naming the group until the radius is positive again, when the
    // radius cannot bend anything (zero, below zero or not a number): members then draw nothing.
    bool radiusUsable();

    void onFirstFrame() override;
    void onUpdate() override;

private:
    bool reportedRadius_ = false;
};
