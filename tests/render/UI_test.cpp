// UI rectangles against anchors, world corners, clipping, hit-testing and scroll views.
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/input/PointerInput.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIInput.h"

namespace {

using namespace engine;

// Checks UI layout, pointer clicks, scrolling and text measurement. The fixture sets up a 1080 x
// 1920 canvas whose world units are screen pixels with the origin at the bottom left, so expected
// corners read as screen positions. Tests hang rectangles under it and read their world corners,
// or feed pointer state and run frames to let the UI react. The text test needs no canvas and
// makes its own world.
struct UIScene : ::testing::Test {
    World world;
    Canvas* canvas = nullptr;
    void SetUp() override {
        world.makeCurrent();
        world.screen() = {1080, 1920, 160};
        SceneObject* c = world.createObject("Canvas");
        c->addComponent<RectTransform>();
        canvas = c->addComponent<Canvas>();
    }
    // Without a parent the rectangle goes directly under the canvas. Siblings stack in the order
    // of these calls, the later one on top, which the click test depends on. The world owns the
    // object; the pointer is only borrowed.
    RectTransform* child(const char* name, SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent ? parent : canvas->sceneObject());
        return o->addComponent<RectTransform>();
    }
};

// Compares x and y to a thousandth of a pixel; z is ignored.
void expectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST_F(UIScene, OverlayCanvasSpansTheScreenInPixels) {
    const auto c = canvas->rectTransform()->worldCorners();
    expectNear(c[0], {0, 0, 0});
    expectNear(c[2], {1080, 1920, 0});
}

// A script sets a canvas's mode and camera after adding it (the canvas has laid itself out as an
// overlay by then): the next frame lays it out for the camera, before anything is drawn, and it
// follows the camera and its zoom from then on.
TEST_F(UIScene, ACanvasSwitchedToItsCameraAfterCreationFollowsIt) {
    SceneObject* camObj = world.createObject("Main Camera");
    camObj->setTag("MainCamera");
    camObj->transform()->setPosition({0, 0, -10});
    auto* cam = camObj->addComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 960;  // one world unit a screen pixel
    canvas->renderMode = CanvasRenderMode::ScreenSpaceCamera;
    canvas->worldCamera.reset(cam);
    canvas->planeDistance = 50;
    world.runFrame();
    expectNear(canvas->transform()->position(), {0, 0, 40});
    auto c = canvas->rectTransform()->worldCorners();
    expectNear(c[0], {-540, -960, 40});
    expectNear(c[2], {540, 960, 40});

    camObj->transform()->setPosition({100, 0, -10});
    cam->orthographicSize = 480;  // zoomed in twice: a canvas pixel covers half a world unit
    world.runFrame();
    c = canvas->rectTransform()->worldCorners();
    expectNear(c[0], {100 - 270, -480, 40});
    expectNear(c[2], {100 + 270, 480, 40});

    canvas->scaleFactor = 2;  // half as many canvas pixels, each twice as large
    world.runFrame();
    EXPECT_NEAR(canvas->rectTransform()->rect().width, 540, 1e-3f);
    EXPECT_NEAR(canvas->transform()->localScale().x, 1.0f, 1e-5f);
}

// A side is the anchor span times the parent's side plus sizeDelta, and the pivot lands at its own
// fraction of the anchor span plus the anchored position. For "stretch": width 1080 - 80 = 1000,
// pivot at 0.25 * 1080 = 270, so left is 270 - 250 = 20 and right is 1020.
TEST_F(UIScene, WorldCornersWithPivotsAndAnchorsAwayFromTheCentre) {
    struct Row {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        glm::vec3 bottomLeft, topRight;
    };
    const Row rows[] = {
        // Anchored to the bottom-left corner, pivot at its own bottom left, 10 px in.
        {"corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 0}, {110, 70, 0}},
        // Anchored top right, pivot top right: hangs inside the top-right corner.
        {"top right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {200, 100}, {875, 1815, 0}, {1075, 1915, 0}},
        // Stretched across the width, 80 px narrower, pivot (0.25, 0): the pivot keeps its place
        // at a quarter of the width, so the margins split 1:3.
        {"stretch", {0, 0.5f}, {1, 0.5f}, {0.25f, 0}, {0, 0}, {-80, 300}, {20, 960, 0}, {1020, 1260, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        RectTransform* rt = child(r.name);
        rt->setAnchorMin(r.anchorMin);
        rt->setAnchorMax(r.anchorMax);
        rt->setPivot(r.pivot);
        rt->setSizeDelta(r.sizeDelta);
        rt->setAnchoredPosition(r.anchored);
        const auto c = rt->worldCorners();
        expectNear(c[0], r.bottomLeft);
        // Corners run bottom left, top left, top right, bottom right. Nothing is rotated, so these
        // two follow from the opposite pair.
        expectNear(c[1], {r.bottomLeft.x, r.topRight.y, 0});
        expectNear(c[2], r.topRight);
        expectNear(c[3], {r.topRight.x, r.bottomLeft.y, 0});
    }
}

TEST_F(UIScene, ChildrenFollowTheirParentsRectAndScreenChanges) {
    RectTransform* panel = child("panel");
    panel->setAnchorMin({0, 0});
    panel->setAnchorMax({1, 1});
    // With anchors from 0 to 1, a zero sizeDelta makes the panel exactly as large as the canvas.
    panel->setSizeDelta({0, 0});
    RectTransform* inner = child("inner", panel->sceneObject());
    inner->setAnchorMin({1, 0});
    inner->setAnchorMax({1, 0});
    inner->setPivot({1, 0});
    inner->setSizeDelta({10, 10});
    inner->setAnchoredPosition({0, 0});
    expectNear(inner->worldCorners()[3], {1080, 0, 0});
    // Cleared by hand, so a true value at the end can only come from the resize.
    inner->hasChanged = false;

    // Nothing is set on the inner rectangle itself; the new size has to reach it through the
    // canvas and the panel.
    world.screen() = {720, 1280, 160};
    world.runFrame();
    expectNear(inner->worldCorners()[3], {720, 0, 0});
    EXPECT_TRUE(inner->hasChanged);
}

// Layout finds a parent's rect once and lays children out again only when their parent's
// rect changed: what must still follow is a move, a resize, a rect that appears or goes, and
// a new parent.
TEST_F(UIScene, ChildrenFollowMovesResizesAndParentsThatChange) {
    RectTransform* panel = child("panel");
    panel->setSizeDelta({400, 200});
    RectTransform* inner = child("inner", panel->sceneObject());
    inner->setAnchorMin({1, 0});
    inner->setAnchorMax({1, 0});
    inner->setPivot({1, 0});
    inner->setSizeDelta({10, 10});
    expectNear(inner->worldCorners()[3], {740, 860, 0});  // the panel's bottom right, centred

    panel->setAnchoredPosition({100, 0});  // a move: the child's place in its parent is the same
    expectNear(inner->worldCorners()[3], {840, 860, 0});
    panel->setSizeDelta({600, 200});  // a resize after the move still reaches the child
    expectNear(inner->worldCorners()[3], {940, 860, 0});

    // Under an object without a rect the child has no parent rect until one is added there.
    SceneObject* plain = world.createObject("plain", canvas->sceneObject());
    RectTransform* loose = child("loose", plain);
    EXPECT_EQ(loose->parentRect(), nullptr);
    RectTransform* added = plain->addComponent<RectTransform>();
    EXPECT_EQ(loose->parentRect(), added);
    Object::destroyImmediate(added);
    EXPECT_EQ(loose->parentRect(), nullptr);

    // Moved under another panel: laid out against that one.
    RectTransform* other = child("other");
    other->setSizeDelta({100, 100});
    inner->sceneObject()->setParent(other->sceneObject(), false);
    EXPECT_EQ(inner->parentRect(), other);
    expectNear(inner->worldCorners()[3], {590, 910, 0});
}

TEST_F(UIScene, PointerClicksTheTopmostImageAndRectMasksClip) {
    RectTransform* viewport = child("viewport");
    viewport->setSizeDelta({200, 200});  // centred: 440..640 x 860..1060
    viewport->sceneObject()->addComponent<RectMask>();
    RectTransform* under = child("under", viewport->sceneObject());
    // Spans x 240..840, wider than the viewport on both sides, which leaves a part that only the
    // mask can hide.
    under->setSizeDelta({600, 100});
    under->sceneObject()->addComponent<Image>();
    auto* underButton = under->sceneObject()->addComponent<Button>();
    RectTransform* top = child("top", viewport->sceneObject());
    top->setSizeDelta({50, 50});
    top->sceneObject()->addComponent<Image>();
    auto* topButton = top->sceneObject()->addComponent<Button>();
    int underClicks = 0, topClicks = 0;
    underButton->onClick.AddListener(Listener<NoArg>({&underClicks, nullptr}, [&](const NoArg&) { ++underClicks; }));
    topButton->onClick.AddListener(Listener<NoArg>({&topClicks, nullptr}, [&](const NoArg&) { ++topClicks; }));

    // Press and release get a frame each, because both set within one frame would leave the UI
    // only the released state to see.
    auto click = [&](glm::vec2 at) {
        PointerInput& p = PointerInput::of(world);
        p.setPosition(at);
        p.setPressed(true);
        world.runFrame();
        p.setPressed(false);
        world.runFrame();
    };
    click({540, 960});  // both are there; the later sibling is on top
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(underClicks, 0);
    // The small image covers x 515..565, so 600 misses it but is still within the viewport's
    // 440..640.
    click({600, 960});  // only the wide one
    EXPECT_EQ(underClicks, 1);
    click({800, 960});  // the wide one reaches here, but the mask cuts it off
    EXPECT_EQ(underClicks, 1);
    // Asking the hit test directly shows that the missing click comes from clipping, not from the
    // button.
    EXPECT_EQ(UIInput::of(world).raycast({800, 960}), nullptr);

    // Only the top button's count is checked after this; whether the click reaches the one below
    // is left open.
    topButton->interactable = false;
    click({540, 960});
    EXPECT_EQ(topClicks, 1);
}

TEST_F(UIScene, ScrollViewNormalizedPositionMovesContentAndReports) {
    RectTransform* view = child("view");
    view->setSizeDelta({100, 100});
    auto* scroll = view->sceneObject()->addComponent<ScrollRect>();
    RectTransform* content = child("content", view->sceneObject());
    content->setSizeDelta({100, 500});
    scroll->content.reset(content);
    std::vector<glm::vec2> reported;
    scroll->onValueChanged.AddListener(
        Listener<glm::vec2>({&reported, nullptr}, [&](const glm::vec2& v) { reported.push_back(v); }));
    // Centred content: half of its hidden 400 above the view.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
    // The content is 500 high in a view of 100, so 400 is hidden. Going from 0.5 to 1 moves it
    // down by 200, and going to 0 puts it 200 above the centre.
    scroll->setVerticalNormalizedPosition(1.0f);  // top at the top
    EXPECT_NEAR(content->worldCorners()[1].y, view->worldCorners()[1].y, 1e-3f);
    scroll->setVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(content->worldCorners()[0].y, view->worldCorners()[0].y, 1e-3f);
    // One report for each set call; reading the position reports nothing.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NEAR(reported.back().y, 0.0f, 1e-4f);
    // Content and view are both 100 wide, so the hidden width is zero and cannot be divided by;
    // the position is 0.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-6f);  // fits: no scrolling
}

}  // namespace
