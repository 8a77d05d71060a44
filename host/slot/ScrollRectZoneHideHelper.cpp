// ScrollRectZoneHideHelper: the zone rule between the two markers.
#include "host/slot/ScrollRectZoneHideHelper.h"

#include "engine/core/Transform.h"
#include "luabind/Declare.h"

// Shows the list items between two markers and hides those beyond them, comparing x positions in
// the scroll view's local space. onFirstFrame subscribes to the scroll view, and each scroll event
// leads through OnScroll to Active, which applies the rule to the whole list. Scripts supply the
// items through AddItem or SetAllItem. Without a list, a scroll view or either marker, Active
// changes nothing.
SLOT_DECLARE(ScrollRectZoneHideHelper, "ScrollRectZoneHideHelper") {
    using H = ScrollRectZoneHideHelper;
    c.base<engine::Component>()
        .field<&H::mScrollRect>("mScrollRect")
        .field<&H::leftobj>("leftobj")
        .field<&H::rightObj>("rightObj")
        .field<&H::hideOffsetValue>("hideOffsetValue")
        .method<&H::ClearAllItem>("ClearAllItem")
        .method<&H::AddItem>("AddItem")
        .params({"goItem"})
        .method<&H::SetAllItem>("SetAllItem")
        .params({"items"})
        .method<&H::Active>("Active");
}

void ScrollRectZoneHideHelper::onFirstFrame() {
    // A scroll view set in the scene is kept; otherwise the nearest above, then below.
    if (!mScrollRect.get()) mScrollRect.reset(sceneObject()->getComponentInParent<engine::ScrollRect>());
    if (!mScrollRect.get()) mScrollRect.reset(sceneObject()->getComponentInChildren<engine::ScrollRect>(true));
    if (engine::ScrollRect* s = mScrollRect.get()) {
        s->onValueChanged.AddListener(engine::Listener<glm::vec2>::member<&ScrollRectZoneHideHelper::OnScroll>(this));
        // Remembers which scroll view holds the listener, so that onDestroyed removes it from that
        // one even if mScrollRect has changed since.
        subscribed_.reset(s);
    }
}

void ScrollRectZoneHideHelper::onDestroyed() {
    if (engine::ScrollRect* s = subscribed_.get())
        s->onValueChanged.RemoveListener(engine::Listener<glm::vec2>::member<&ScrollRectZoneHideHelper::OnScroll>(this));
}

void ScrollRectZoneHideHelper::AddItem(engine::SceneObject* goItem) {
    if (!mItemList) mItemList.emplace();
    mItemList->emplace_back(goItem);
}

// Replaces the whole list. Like AddItem, it changes no item's visibility; that waits for the next
// scroll or call of Active.
void ScrollRectZoneHideHelper::SetAllItem(std::vector<engine::SceneObject*> items) {
    mItemList.emplace();
    for (engine::SceneObject* o : items) mItemList->emplace_back(o);
}

void ScrollRectZoneHideHelper::Active() {
    engine::ScrollRect* s = mScrollRect.get();
    if (!mItemList || !s) return;
    engine::Transform* space = s->transform();
    auto localX = [&](engine::SceneObject* o) { return space->inverseTransformPoint(o->transform()->position()).x; };
    engine::SceneObject* left = leftobj.get();
    engine::SceneObject* right = rightObj.get();
    if (!left || !right) return;
    const float L = localX(left), R = localX(right), m = hideOffsetValue;
    auto& items = *mItemList;
    const int n = int(items.size());
    int i = 0;
    // Hides from the left while x plus the offset is below the left marker: with L at -400 and an
    // offset of 50, an item at -460 is hidden and one at -440 ends the scan. An entry without an
    // object ends it too.
    for (; i < n; ++i) {
        engine::SceneObject* o = items[size_t(i)].get();
        if (!o || !(localX(o) + m < L)) break;
        if (o->activeSelf()) o->setActive(false);
    }
    int j = n - 1;
    for (; j >= 0; --j) {
        engine::SceneObject* o = items[size_t(j)].get();
        if (!o || !(localX(o) - m > R)) break;
        if (o->activeSelf()) o->setActive(false);
    }
    // i and j now bound the items that neither scan hid. If the left scan took the whole list, i
    // equals n and this loop does nothing.
    for (int k = i; k <= j; ++k)
        if (engine::SceneObject* o = items[size_t(k)].get(); o && !o->activeSelf()) o->setActive(true);
}
