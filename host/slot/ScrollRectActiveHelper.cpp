// ScrollRectActiveHelper: the index window, its movement by whole item steps and its widening
// to every item that overlaps the viewport.
#include "host/slot/ScrollRectActiveHelper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "host/slot/ScrollWindowSteps.h"

// Keeps only a run of neighbouring items active while a scroll view moves, and leaves short lists
// fully active. Active collects the content's children, rewinds the content and shows the first
// run. After that, onUpdate turns each change of the content position into a Move, which adds it
// to fMoveDistance. Once the total exceeds ItemWidth, Move hides the run, shifts nShowMinIndex and
// nShowMaxIndex by whole steps and shows the run again. Both indices are inclusive.
const engine::ClassInfo& ScrollRectActiveHelper::staticClass() {
    using H = ScrollRectActiveHelper;
    static const engine::ClassInfo& c = engine::ClassBuilder<H>("ScrollRectActiveHelper")
                                            .base<engine::Component>()
                                            .field("nShowItemCount", &H::nShowItemCount)
                                            .field("ItemWidth", &H::ItemWidth)
                                            .field("bHor", &H::bHor)
                                            .field("mScrollRect", &H::mScrollRect)
                                            .done();
    return c;
}
SLOT_REGISTER(ScrollRectActiveHelper);

void ScrollRectActiveHelper::Init() {
    if (bInit) return;
    // Set before the call to Active below, which calls Init again; in the other order the two
    // would recurse without end.
    bInit = true;
    if (!mScrollRect.get()) mScrollRect.reset(sceneObject()->getComponentInParent<engine::ScrollRect>());
    if (engine::ScrollRect* s = mScrollRect.get())
        mScrollRectTransform.reset(s->sceneObject()->getComponent<engine::RectTransform>());
    nShowMinIndex = 0;
    nShowMaxIndex = nShowItemCount;
    Active(-1);
}

engine::RectTransform* ScrollRectActiveHelper::Content() const {
    engine::ScrollRect* s = mScrollRect.get();
    return s ? s->content.get() : nullptr;
}

void ScrollRectActiveHelper::Active(int32_t n) {
    bActive = true;
    if (!sceneObject()->activeInHierarchy()) return;
    Init();
    mGoItemList.clear();
    engine::RectTransform* content = Content();
    static const std::vector<engine::SceneObject*> kNone;
    const auto& children = content ? content->sceneObject()->children() : kNone;
    // -1 stands for all children. Other counts are held between 0 and the number of children: with
    // 12 children, 30 becomes 12 and -5 becomes 0.
    if (n == -1) n = int32_t(children.size());
    const size_t tracked = std::min(size_t(std::max(n, 0)), children.size());
    for (size_t i = 0; i < tracked; ++i) mGoItemList.emplace_back(children[i]->getComponent<engine::RectTransform>());
    engine::Log::info("mGoItemList.Count: " + std::to_string(mGoItemList.size()) + " | " + std::to_string(nShowMaxIndex) +
                      " | " + std::to_string(n));
    if (Windowed()) {
        for (auto& item : mGoItemList)
            if (engine::RectTransform* r = item.get()) r->sceneObject()->setActive(false);
        nShowMinIndex = 0;
        nShowMaxIndex = nShowItemCount;
        if (content) {
            // The content is rewound before ShowWindow measures the items, and the stored position
            // is set to match, so the next onUpdate does not take the rewind for a scroll.
            content->setAnchoredPosition(glm::vec2(0.0f));
            lastItemParentPos_x = 0;
            lastItemParentPos_y = 0;
        }
        fMoveDistance = 0;
        ShowWindow();
    } else {
        for (auto& item : mGoItemList)
            if (engine::RectTransform* r = item.get()) r->sceneObject()->setActive(true);
    }
}

float ScrollRectActiveHelper::Key(engine::RectTransform& item) const {
    engine::RectTransform* view = mScrollRectTransform.get();
    const glm::vec3 world = item.transform()->position();
    const glm::vec3 local = view ? view->transform()->inverseTransformPoint(world) : world;
    return bHor ? local.x : local.y;
}

// Activates the run, then scans outwards from each end and widens it until an item lies wholly
// outside the viewport; it never narrows the run. The scans need keys that rise with the index
// when horizontal and fall when vertical. With an extent of 900 and ItemWidth 450, the horizontal
// scan towards lower indices stops at a key below -675, because -675 + 225 is -450.
void ScrollRectActiveHelper::ShowWindow() {
    const int32_t count = int32_t(mGoItemList.size());
    engine::RectTransform* view = mScrollRectTransform.get();
    const float extent = view ? (bHor ? view->rect().width : view->rect().height) : 0.0f;
    const float half = float(ItemWidth / 2);
    auto item = [&](int32_t i) { return i >= 0 && i < count ? mGoItemList[size_t(i)].get() : nullptr; };

    for (int32_t i = nShowMinIndex; i <= nShowMaxIndex; ++i)
        if (engine::RectTransform* r = item(i)) r->sceneObject()->setActive(true);
    for (int32_t i = nShowMinIndex; i >= 0; --i) {
        engine::RectTransform* r = item(i);
        if (!r) continue;
        const float k = Key(*r);
        if (bHor ? k + half < -extent / 2 : k - half > extent / 2) break;
        r->sceneObject()->setActive(true);
        nShowMinIndex = i;
    }
    for (int32_t j = nShowMaxIndex; j < count; ++j) {
        engine::RectTransform* r = item(j);
        if (!r) continue;
        const float k = Key(*r);
        if (bHor ? k - half > extent / 2 : k + half < -extent / 2) break;
        r->sceneObject()->setActive(true);
        nShowMaxIndex = j;
    }
}

void ScrollRectActiveHelper::HideWindow() {
    const int32_t count = int32_t(mGoItemList.size());
    for (int32_t i = std::max(nShowMinIndex, 0); i <= nShowMaxIndex && i < count; ++i)
        if (engine::RectTransform* r = mGoItemList[size_t(i)].get()) r->sceneObject()->setActive(false);
}

void ScrollRectActiveHelper::onUpdate() {
    if (!bActive || !Windowed()) return;
    engine::RectTransform* content = Content();
    if (!content) return;
    const glm::vec2 now = content->anchoredPosition();
    const glm::vec2 diff = now - glm::vec2(lastItemParentPos_x, lastItemParentPos_y);
    // The limit applies to the squared length, so moves under 0.00001 are skipped. The stored
    // position then stays as it is, and slow drift adds up until it counts.
    if (diff.x * diff.x + diff.y * diff.y < 1e-10f) return;
    Move(bHor ? diff.x : diff.y);
    lastItemParentPos_x = now.x;
    lastItemParentPos_y = now.y;
}

void ScrollRectActiveHelper::Move(float d) {
    const int32_t last = int32_t(mGoItemList.size()) - 1;
    fMoveDistance += d;
    // Tested before ScrollWindowSteps, which takes the whole steps out of fMoveDistance. A
    // distance of 1000 with ItemWidth 450 gives 2 steps and leaves 100; exactly 450 gives none.
    const bool moved = std::fabs(fMoveDistance) > float(ItemWidth) && ItemWidth > 0;
    // Hides by the old indices, so it has to run before they shift.
    if (moved) HideWindow();
    const int64_t steps = ScrollWindowSteps(fMoveDistance, float(ItemWidth));
    // Horizontal: a positive movement brings lower indices into view; vertical: higher ones.
    // At the list's ends the steps are absorbed.
    const bool towardsLower = (steps > 0) == bHor;
    const int64_t room = towardsLower ? std::max(nShowMinIndex, 0) : std::max(last - nShowMaxIndex, 0);
    // Limited to the room before the cast, as the step count can exceed int32_t. With
    // nShowMinIndex at 1, 3 steps towards lower indices shift the run by 1.
    const int32_t shift = int32_t(std::min<int64_t>(steps < 0 ? -steps : steps, room));
    nShowMinIndex += towardsLower ? -shift : shift;
    nShowMaxIndex += towardsLower ? -shift : shift;
    if (moved) ShowWindow();
}
