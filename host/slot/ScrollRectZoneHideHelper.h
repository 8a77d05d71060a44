// Hides the items of a horizontal list that lie beyond two marker objects and shows the rest,
// whenever the list scrolls.
#pragma once
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ScrollRect.h"

class ScrollRectZoneHideHelper : public engine::Component {
    SLOT_CLASS(ScrollRectZoneHideHelper)
public:
    engine::Ref<engine::ScrollRect> mScrollRect;
    engine::Ref<engine::SceneObject> leftobj;
    engine::Ref<engine::SceneObject> rightObj;
    float hideOffsetValue = 0;
    // Left to right; absent until a list is given.
    std::optional<std::vector<engine::Ref<engine::SceneObject>>> mItemList;

    void ClearAllItem() { mItemList.reset(); }
    void AddItem(engine::SceneObject* goItem);
    void SetAllItem(std::vector<engine::SceneObject*> items);
    void Active();

    void onFirstFrame() override;
    void onDestroyed() override;

private:
    void OnScroll(const glm::vec2&) { Active(); }
    engine::Ref<engine::ScrollRect> subscribed_;
};
