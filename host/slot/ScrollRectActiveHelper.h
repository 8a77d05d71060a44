// Keeps only the items of a scroll view near its viewport active: a window of item indices
// that follows the scroll position, for a horizontal or a vertical list.
#pragma once
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

class ScrollRectActiveHelper : public engine::Component {
    SLOT_CLASS(ScrollRectActiveHelper)
public:
    int32_t nShowItemCount = 10;
    int32_t ItemWidth = 450;
    bool bHor = false;
    engine::Ref<engine::ScrollRect> mScrollRect;
    engine::Ref<engine::RectTransform> mScrollRectTransform;
    float fMoveDistance = 0;
    int32_t nShowMinIndex = 0;
    int32_t nShowMaxIndex = 0;
    std::vector<engine::Ref<engine::RectTransform>> mGoItemList;
    float lastItemParentPos_x = 0;
    float lastItemParentPos_y = 0;
    bool bInit = false;
    bool bActive = false;

    void Active(int32_t nActivityDataCount);
    void DeActive() { bActive = false; }

    void onCreated() override { nShowMaxIndex = nShowItemCount; }
    void onFirstFrame() override { Init(); }
    void onUpdate() override;

private:
    void Init();
    bool Windowed() const { return nShowItemCount < int32_t(mGoItemList.size()); }
    engine::RectTransform* Content() const;
    float Key(engine::RectTransform& item) const;
    void ShowWindow();
    void HideWindow();
    void Move(float d);
};
