// Text effects drawn frame by frame: a rolling counter beating mid-roll, the custom text mesh
// rolling 1,234 into 123,456, and a marquee scrolling and wrapping inside its clipped window.
#include "GlesFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/Font.h"
#include "engine/text/FontLookup.h"
#include "engine/text/RichText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "host/text/CustomerTextMesh.h"
#include "host/text/CustomerTextMeshBeat.h"
#include "host/text/MoveTextCenter.h"
#include "host/text/NumberAddAni.h"
#include "host/text/RichTextBeat.h"

namespace glestest {
namespace {

std::shared_ptr<Font> loadFont(int size) {
    return Font::Load("DejaVuSans", readFile(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf"), size);
}

// Ink: anything off the camera's background (faded glyphs included).
bool inked(glm::u8vec4 c) { return !near(c, {25, 25, 41, 255}, 12); }
// The marquee's yellow, over the window's blue or the background.
bool yellow(glm::u8vec4 c) { return c.r > 110 && c.g > 100 && c.b < c.r; }

template <class F>
int countIn(const golden::Image& i, int left, int right, int top, int bottom, F&& f) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, i.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, i.width); ++x) n += f(GlesScene::at(i, x, y));
    return n;
}
int inkIn(const golden::Image& i, int left, int right, int top, int bottom) {
    return countIn(i, left, right, top, bottom, inked);
}
// The rows [first, last] that carry ink.
std::pair<int, int> inkRows(const golden::Image& i) {
    int first = i.height, last = -1;
    for (int y = 0; y < i.height; ++y)
        if (inkIn(i, 0, i.width, y, y + 1) > 0) first = std::min(first, y), last = y;
    return {first, last};
}

// Frames of an eighth of a second: the transitions' times fall on frames.
struct EffectScene : GlesScene {
    void SetUp() override {
        GlesScene::SetUp();
        if (!gpu) return;
        static_cast<FixedStepClock&>(world.clock()).setStep(0.125);
    }
};

TEST_F(EffectScene, CounterBeatsMidRoll) {
    SceneObject* o = world.createObject("win");
    auto* label = o->addComponent<RichText>();
    label->font = loadFont(32);
    label->fontSize = 6;  // 0.6 units
    label->rectSize = {36, 10};
    label->alignment = Center;
    label->color = {1, 0.86f, 0.24f, 1};
    auto* beat = o->addComponent<TextBeat::RichTextBeat>();
    beat->fAlphaTime = 0.5f;
    beat->fAniHeight = 0.8f;
    auto* counter = o->addComponent<NumberAddAni>();
    frame();
    counter->End(1000);
    for (int f = 0; f < 6; ++f) frame();
    const golden::Image settled = frame();
    const auto [top, bottom] = inkRows(settled);  // the label at rest
    ASSERT_LT(top, bottom);

    counter->ChangeTo(1500, 2);
    golden::Image mid;
    for (int f = 0; f < 10; ++f) mid = frame();  // 1.25 s: the hundreds rolling to 3
    EXPECT_EQ(counter->nTargetNumber, 1500);
    EXPECT_GT(inkIn(mid, 0, 160, 0, top - 1), 0) << "outgoing digits risen above the label";
    EXPECT_GT(inkIn(mid, 0, 160, bottom + 2, 120), 0) << "incoming digits below it";
    EXPECT_GOLDEN("texteffects-counter-beat-mid-roll", mid);
}

TEST_F(EffectScene, TextMeshRollsIntoALongerNumberFrameByFrame) {
    SceneObject* o = world.createObject("balance");
    auto* text = o->addComponent<CustomerTextMesh>();
    text->m_Font = loadFont(32);
    text->m_CharacterSize = 0.02f;  // glyphs about 0.5 units tall; travel 0.64 units
    text->m_Color = {255, 230, 90, 255};
    text->m_Text = "1,234";
    text->ForceUpdateMesh();
    auto* beat = o->addComponent<TextBeat::CustomerTextMeshBeat>();
    beat->fAlphaTime = 0.5f;
    golden::Image before;
    for (int f = 0; f < 8; ++f) before = frame();
    const auto [top, bottom] = inkRows(before);
    ASSERT_LT(top, bottom);
    text->setText("123,456");
    // Each frame a quarter of the roll (it started at the last frame's time): t = 0.25, 0.5,
    // 0.75 and exactly 1 (still running), then settled.
    const char* names[] = {"texteffects-textmesh-roll-t25", "texteffects-textmesh-roll-t50",
                           "texteffects-textmesh-roll-t75", "texteffects-textmesh-roll-t100"};
    for (int k = 0; k < 4; ++k) {
        const golden::Image i = frame();
        SCOPED_TRACE(names[k]);
        if (k == 1) {
            EXPECT_GT(inkIn(i, 0, 160, 0, top - 1), 0) << "old digits half-way up";
            EXPECT_GT(inkIn(i, 0, 160, bottom + 2, 120), 0) << "new digits half-way in from below";
        }
        EXPECT_GOLDEN(names[k], i);
    }
    golden::Image done;
    for (int f = 0; f < 4; ++f) done = frame();
    EXPECT_EQ(inkRows(done), inkRows(before)) << "settled on the same rows";
    EXPECT_GOLDEN("texteffects-textmesh-roll-settled", done);
}

TEST_F(EffectScene, MarqueeScrollsAndWrapsInsideItsClippedWindow) {
    auto font = loadFont(32);
    FontLookup fonts(&world, [&](const std::string&, int, FontStyle) { return font; });
    SceneObject* c = world.createObject("Canvas");
    c->addComponent<RectTransform>();
    c->addComponent<Canvas>();
    SceneObject* window = placeRect(world, "window", c, {30, 40}, {100, 40});
    window->addComponent<RectMask>();
    window->addComponent<Image>()->color = {0.15f, 0.2f, 0.45f, 1};
    SceneObject* line = placeRect(world, "news", window, {0, 0}, {10, 10});
    line->getComponent<RectTransform>()->setPivot({0.5f, 0.5f});
    auto* text = line->addComponent<Text>();
    text->font = "DejaVuSans";
    text->fontSize = 20;
    text->alignment = TextAnchor::MiddleCenter;
    text->horizontalOverflow = 1;
    text->color = {1, 0.9f, 0.3f, 1};
    text->text = "JACKPOT 12,345,678 TONIGHT";
    auto* marquee = line->addComponent<MoveTextCenter>();
    marquee->parentMaskNode = window->getComponent<RectMask>();
    marquee->scrollSpeed = 400;  // 50 pixels a frame
    marquee->bAutoRun = true;

    // The window covers columns 30..129 and rows 40..79 from the top.
    const auto check = [&](const golden::Image& i, const char* name) {
        SCOPED_TRACE(name);
        EXPECT_EQ(inkIn(i, 27, 30, 38, 82), 0) << "just outside the left edge";
        EXPECT_EQ(inkIn(i, 130, 133, 38, 82), 0) << "just outside the right edge";
        EXPECT_GOLDEN(name, i);
    };
    const golden::Image first = frame();
    ASSERT_TRUE(marquee->isMove);
    const float P = text->preferredWidth();
    EXPECT_GT(P, 100);
    EXPECT_GT(countIn(first, 30, 33, 40, 80, yellow), 0) << "just inside the left edge: the text runs past it";
    EXPECT_GT(countIn(first, 127, 130, 40, 80, yellow), 0) << "just inside the right edge";
    check(first, "texteffects-marquee-0");
    frame();
    check(frame(), "texteffects-marquee-2");
    // On to the wrap: the label leaves by the left and comes back from the right.
    int frames = 0;
    while (marquee->offsetVec.x < marquee->fMaxPos && frames++ < 40) frame();
    ASSERT_LT(frames, 40);
    const golden::Image wrapped = frame();
    EXPECT_FLOAT_EQ(line->getComponent<RectTransform>()->anchoredPosition().x, marquee->fMaxPos - 50);
    EXPECT_EQ(countIn(wrapped, 30, 60, 40, 80, yellow), 0) << "the left of the window is empty just after the wrap";
    // Its rectangle is outside the window now, but its overflowing line reaches in.
    EXPECT_GT(countIn(wrapped, 100, 130, 40, 80, yellow), 0) << "the text comes back in at the right";
    check(wrapped, "texteffects-marquee-wrapped");
}

}  // namespace
}  // namespace glestest
