// The item window of ScrollRectActiveHelper for horizontal lists only, in the simpler form
// that tracks every content child and refreshes on every movement.
#pragma once
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

class ScrollRectHorActiveHelper : public engine::Component {
    SLOT_CLASS(ScrollRectHorActiveHelper)
public:
    int32_t nShowItemCount = 5;
    int32_t ItemWidth = 450;
    engine::Ref<engine::ScrollRect> mScrollRect;
    engine::Ref<engine::RectTransform> mScrollRectTransform;
    float fMoveXDistance = 0;
    int32_t nShowMinIndex = 0;
    int32_t nShowMaxIndex = 0;
    std::vector<engine::Ref<engine::RectTransform>> mGoItemList;
    float lastItemParentPos_x = 0;
    float lastItemParentPos_y = 0;

    void Active();

    void onCreated() override { nShowMaxIndex = nShowItemCount; }
    void onFirstFrame() override;
    void onUpdate() override;

private:
    engine::RectTransform* Content() const;
    void ShowWindow();
    void HideWindow();
    void Move(float dx);
};
