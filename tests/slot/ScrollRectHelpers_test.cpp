// The scroll view item windows: no windowing for short lists, one shift per whole item width,
// movement absorbed at the ends, partial tracking, the horizontal-only form, and the zone rule.
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "host/slot/ScrollRectActiveHelper.h"
#include "host/slot/ScrollRectHorActiveHelper.h"
#include "host/slot/ScrollRectZoneHideHelper.h"
#include "tests/slot/SlotFixture.h"

namespace {

// A 900 x 300 viewport around (0, 0) and a content of `count` items 450 wide in a row;
// item i spans [i * 450 - 450, i * 450] when the content is at 0.
struct ScrollTest : SlotFixture {
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    std::vector<engine::SceneObject*> items;

    void build(int count, bool horizontal = true) {
        engine::SceneObject* view = world.createObject("view");
        view->addComponent<engine::RectTransform>()->setSize(horizontal ? glm::vec2(900, 300) : glm::vec2(300, 900));
        scroll = view->addComponent<engine::ScrollRect>();
        engine::SceneObject* c = world.createObject("content", view);
        content = c->addComponent<engine::RectTransform>();
        content->setSize(horizontal ? glm::vec2(450.0f * count, 300) : glm::vec2(300, 450.0f * count));
        scroll->content.reset(content);
        for (int i = 0; i < count; ++i) {
            engine::SceneObject* item = world.createObject("item" + std::to_string(i), c);
            auto* r = item->addComponent<engine::RectTransform>();
            r->setSize({450, 450});
            const float at = float(i) * 450 - 225;
            // Vertical lists run top to bottom.
            r->setAnchoredPosition(horizontal ? glm::vec2(at, 0) : glm::vec2(0, -at));
            items.push_back(item);
        }
    }
    std::string active() const {
        std::string s;
        for (auto* o : items) s += o->activeSelf() ? '1' : '0';
        return s;
    }
    void scrollTo(float along, bool horizontal = true) {
        content->setAnchoredPosition(horizontal ? glm::vec2(along, 0) : glm::vec2(0, along));
        world.runFrame();
    }
};

TEST_F(ScrollTest, AShortListIsShownWholeAndNeverWindowed) {
    build(3);
    auto* helper = content->sceneObject()->addComponent<ScrollRectActiveHelper>();
    helper->bHor = true;
    helper->nShowItemCount = 3;
    world.runFrame();
    EXPECT_EQ(active(), "111");
    scrollTo(-2000);
    EXPECT_EQ(active(), "111");
    EXPECT_EQ(helper->nShowMinIndex, 0);
    EXPECT_EQ(helper->fMoveDistance, 0);
}

TEST_F(ScrollTest, TheWindowShiftsOncePerWholeItemWidth) {
    build(10);
    auto* helper = content->sceneObject()->addComponent<ScrollRectActiveHelper>();
    helper->bHor = true;
    helper->nShowItemCount = 2;
    world.runFrame();
    EXPECT_EQ(active(), "1110000000");
    EXPECT_EQ(helper->nShowMaxIndex, 2);
    scrollTo(-450);  // exactly one width: no shift
    EXPECT_EQ(helper->nShowMinIndex, 0);
    EXPECT_EQ(active(), "1110000000");
    scrollTo(-451);  // a little more: one shift, item 0 out of view
    EXPECT_EQ(helper->nShowMinIndex, 1);
    EXPECT_EQ(helper->nShowMaxIndex, 3);
    EXPECT_EQ(active(), "0111000000");
    EXPECT_NEAR(helper->fMoveDistance, -1, 1e-3f);
    scrollTo(-451 - 3 * 450);  // three more widths in one frame
    EXPECT_EQ(helper->nShowMinIndex, 4);
    EXPECT_EQ(active(), "0000111000");
    // A jump that no float step could count down ends at the last item, not in a hang.
    scrollTo(-1e30f);
    EXPECT_EQ(helper->nShowMaxIndex, 9);
}

TEST_F(ScrollTest, AtTheStartFurtherScrollingIsDroppedInWholeWidths) {
    build(10);
    auto* helper = content->sceneObject()->addComponent<ScrollRectActiveHelper>();
    helper->bHor = true;
    helper->nShowItemCount = 2;
    world.runFrame();
    scrollTo(1000);
    EXPECT_EQ(helper->nShowMinIndex, 0);
    EXPECT_EQ(helper->nShowMaxIndex, 2);
    EXPECT_NEAR(helper->fMoveDistance, 100, 1e-3f);
}

TEST_F(ScrollTest, AVerticalListMovesItsWindowDownwards) {
    build(10, false);
    auto* helper = content->sceneObject()->addComponent<ScrollRectActiveHelper>();
    helper->bHor = false;
    helper->nShowItemCount = 2;
    world.runFrame();
    EXPECT_EQ(active(), "1110000000");
    scrollTo(451, false);  // content up: the next item from below comes into view
    EXPECT_EQ(helper->nShowMinIndex, 1);
    EXPECT_EQ(active(), "0111000000");
}

TEST_F(ScrollTest, ActiveTracksOnlyTheFirstChildrenAsked) {
    build(10);
    items[5]->setActive(false);
    auto* helper = content->sceneObject()->addComponent<ScrollRectActiveHelper>();
    helper->bHor = true;
    world.runFrame();  // set-up: Active(-1) over all 10, nShowItemCount 10: no windowing
    EXPECT_TRUE(logs.contains("mGoItemList.Count: 10 | 10 | 10"));
    for (int i = 0; i < 3; ++i) items[size_t(i)]->setActive(false);
    items[7]->setActive(false);
    helper->Active(3);
    EXPECT_TRUE(logs.contains("mGoItemList.Count: 3 | 10 | 3"));
    ASSERT_EQ(helper->mGoItemList.size(), 3u);
    EXPECT_EQ(active(), "1111111011");
    helper->DeActive();
    EXPECT_FALSE(helper->bActive);
}

TEST_F(ScrollTest, TheHorizontalFormRefreshesOnEveryMovement) {
    build(10);
    auto* helper = content->sceneObject()->addComponent<ScrollRectHorActiveHelper>();
    helper->nShowItemCount = 2;
    world.runFrame();
    EXPECT_EQ(active(), "1110000000");
    scrollTo(-451);
    EXPECT_EQ(helper->nShowMinIndex, 1);
    EXPECT_EQ(active(), "0111000000");
}

TEST_F(ScrollTest, TheZoneRuleHidesWhatLiesBeyondTheMarkers) {
    build(6);
    auto* helper = scroll->sceneObject()->addComponent<ScrollRectZoneHideHelper>();
    engine::SceneObject* left = world.createObject("left", scroll->sceneObject());
    engine::SceneObject* right = world.createObject("right", scroll->sceneObject());
    left->transform()->setLocalPosition({-450, 0, 0});
    right->transform()->setLocalPosition({450, 0, 0});
    helper->leftobj.reset(left);
    helper->rightObj.reset(right);
    helper->hideOffsetValue = 10;
    helper->SetAllItem(items);
    world.runFrame();  // subscribes to the scroll view
    helper->Active();
    // Item centres -225, 225, 675, ...: beyond 450 + 10 on the right only from 675 on.
    EXPECT_EQ(active(), "110000");
    scroll->setHorizontalNormalizedPosition(1);  // the content's end in view: every item 900 to the left
    EXPECT_EQ(active(), "001100");
    // Every item left of the left marker: all hidden, none shown.
    left->transform()->setLocalPosition({5000, 0, 0});
    right->transform()->setLocalPosition({6000, 0, 0});
    helper->Active();
    EXPECT_EQ(active(), "000000");
    helper->ClearAllItem();
    left->transform()->setLocalPosition({-5000, 0, 0});
    helper->Active();  // no list: nothing happens
    EXPECT_EQ(active(), "000000");
}

}  // namespace
