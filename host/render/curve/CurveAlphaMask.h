// Fades the curve items and curve skeletons beneath it by the alpha of the sprite of the curve
// item on its own object. Members register themselves when they build; the lists only grow.
#pragma once
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

class CurveItem;
class CurveSkeleton;

class CurveAlphaMask : public engine::Component {
    SLOT_CLASS(CurveAlphaMask)
public:
    bool showMask = false;
    engine::Ref<CurveItem> m_selfItem;
    std::vector<engine::Ref<CurveItem>> m_curveItemChildrenList;
    std::vector<engine::Ref<CurveSkeleton>> m_curveSkeletonChildrenList;

    void AddCurveChild(CurveItem* item);
    void AddCurveSkeletonChild(CurveSkeleton* member);

    void onFirstFrame() override;
    void onLateUpdate() override;
};
