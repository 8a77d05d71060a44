// ScrollRectHorActiveHelper: the horizontal item window, refreshed on every movement.
#include "host/slot/ScrollRectHorActiveHelper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "host/slot/ScrollWindowSteps.h"

// Keeps the items of a horizontal list active only around the viewport. onFirstFrame finds the
// scroll view and sets the starting indices; Active then collects and hides all children and shows
// the run from nShowMinIndex to nShowMaxIndex, both inclusive. From then on, onUpdate passes each
// change of the content position to Move, which hides the run, shifts it by whole item widths and
// shows it again.
const engine::ClassInfo& ScrollRectHorActiveHelper::staticClass() {
    using H = ScrollRectHorActiveHelper;
    static const engine::ClassInfo& c = engine::ClassBuilder<H>("ScrollRectHorActiveHelper")
                                            .base<engine::Component>()
                                            .field("nShowItemCount", &H::nShowItemCount)
                                            .field("ItemWidth", &H::ItemWidth)
                                            .field("mScrollRect", &H::mScrollRect)
                                            .done();
    return c;
}
SLOT_REGISTER(ScrollRectHorActiveHelper);

void ScrollRectHorActiveHelper::onFirstFrame() {
    if (!mScrollRect.get()) mScrollRect.reset(sceneObject()->getComponentInParent<engine::ScrollRect>());
    if (engine::ScrollRect* s = mScrollRect.get())
        mScrollRectTransform.reset(s->sceneObject()->getComponent<engine::RectTransform>());
    // Set before Active, which uses the indices as they stand and does not set them.
    nShowMinIndex = 0;
    nShowMaxIndex = nShowItemCount;
    Active();
}

engine::RectTransform* ScrollRectHorActiveHelper::Content() const {
    engine::ScrollRect* s = mScrollRect.get();
    return s ? s->content.get() : nullptr;
}

void ScrollRectHorActiveHelper::Active() {
    if (!sceneObject()->activeInHierarchy()) return;
    mGoItemList.clear();
    engine::RectTransform* content = Content();
    if (content)
        for (engine::SceneObject* child : content->sceneObject()->children()) {
            mGoItemList.emplace_back(child->getComponent<engine::RectTransform>());
            child->setActive(false);
        }
    ShowWindow();
    if (content) content->setAnchoredPosition(glm::vec2(0.0f));
    lastItemParentPos_x = 0;
    lastItemParentPos_y = 0;
    fMoveXDistance = 0;
}

void ScrollRectHorActiveHelper::ShowWindow() {
    const int32_t count = int32_t(mGoItemList.size());
    engine::RectTransform* view = mScrollRectTransform.get();
    const float extent = view ? view->rect().width : 0.0f;
    const float half = float(ItemWidth / 2);
    // Indices outside the list give null, which the loops skip: with nShowItemCount 5 and three
    // children, the run 0 to 5 reaches only items 0 to 2.
    auto item = [&](int32_t i) { return i >= 0 && i < count ? mGoItemList[size_t(i)].get() : nullptr; };
    auto key = [&](engine::RectTransform& r) {
        const glm::vec3 world = r.transform()->position();
        return view ? view->transform()->inverseTransformPoint(world).x : world.x;
    };
    for (int32_t i = nShowMinIndex; i <= nShowMaxIndex; ++i)
        if (engine::RectTransform* r = item(i)) r->sceneObject()->setActive(true);
    for (int32_t i = nShowMinIndex; i >= 0; --i) {
        engine::RectTransform* r = item(i);
        if (!r) continue;
        // The scan ends at the first item wholly left of the viewport, so it needs keys that rise
        // with the index. With a width of 1000 and ItemWidth 450, that is a key below -725.
        if (key(*r) + half < -extent / 2) break;
        r->sceneObject()->setActive(true);
        nShowMinIndex = i;
    }
    for (int32_t j = nShowMaxIndex; j < count; ++j) {
        engine::RectTransform* r = item(j);
        if (!r) continue;
        if (key(*r) - half > extent / 2) break;
        r->sceneObject()->setActive(true);
        nShowMaxIndex = j;
    }
}

void ScrollRectHorActiveHelper::HideWindow() {
    const int32_t count = int32_t(mGoItemList.size());
    for (int32_t i = std::max(nShowMinIndex, 0); i <= nShowMaxIndex && i < count; ++i)
        if (engine::RectTransform* r = mGoItemList[size_t(i)].get()) r->sceneObject()->setActive(false);
}

void ScrollRectHorActiveHelper::onUpdate() {
    engine::RectTransform* content = Content();
    if (!content) return;
    const glm::vec2 now = content->anchoredPosition();
    const glm::vec2 diff = now - glm::vec2(lastItemParentPos_x, lastItemParentPos_y);
    if (diff.x * diff.x + diff.y * diff.y < 1e-10f) return;
    // Only x counts as movement, but a purely vertical change still gets here and refreshes the
    // run with a distance of 0.
    Move(diff.x);
    lastItemParentPos_x = now.x;
    lastItemParentPos_y = now.y;
}

void ScrollRectHorActiveHelper::Move(float dx) {
    const int32_t last = int32_t(mGoItemList.size()) - 1;
    // Hides by the old indices, so it must come before the shift; otherwise items that drop out of
    // the run would stay active.
    HideWindow();
    fMoveXDistance += dx;
    // A total of -500 with ItemWidth 450 gives -1 step and leaves -50 for the next call; both
    // indices then rise by 1 if there is room.
    const int64_t steps = ScrollWindowSteps(fMoveXDistance, float(ItemWidth));
    // A positive movement brings lower indices into view; at the list's ends it is absorbed.
    const int64_t room = steps > 0 ? std::max(nShowMinIndex, 0) : std::max(last - nShowMaxIndex, 0);
    // The room is 0 when nShowMaxIndex is at or past the last item, so a short list does not shift
    // upwards. The limit also brings the 64-bit step count into int32_t range before the cast.
    const int32_t shift = int32_t(std::min<int64_t>(steps < 0 ? -steps : steps, room));
    nShowMinIndex += steps > 0 ? -shift : shift;
    nShowMaxIndex += steps > 0 ? -shift : shift;
    ShowWindow();
}
