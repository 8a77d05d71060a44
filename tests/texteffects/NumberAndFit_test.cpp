// Rolling numbers, the marquee, the two auto sizes, the chat bubble fit and the emoji picker.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/text/FontLookup.h"
#include "engine/text/RichText.h"
#include "engine/text/TextMesh.h"
#include "engine/text/TextSpriteSheet.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "host/text/ChatContentFit.h"
#include "host/text/MoveTextCenter.h"
#include "host/text/NumberAddAni.h"
#include "host/text/RichTextEmojShow.h"
#include "host/text/TextMeshAutoSize.h"
#include "host/text/UITextAutoSize.h"
#include "tests/text/DemoFont.h"

namespace {

using namespace engine;

// Half-second frames: every time below is exact in binary.
struct Effects : ::testing::Test {
    // Declared before the font lookup, which takes its address; members are destroyed in reverse
    // order, so the world outlives the lookup.
    World world{std::make_unique<FixedStepClock>(0.5)};
    std::shared_ptr<Font> font16 = texttest::demoFont(16);  // '1' advances 10
    std::shared_ptr<Font> font40 = texttest::demoFont(40);
    FontLookup fonts{&world, [this](const std::string& name, int, FontStyle) {
                         // The requested size is ignored: every lookup of this name gives the size
                         // 40 font, which is why the width fitting test measures at 40.
                         return name == "DejaVuSans" ? font40 : nullptr;
                     }};
    Effects() { world.makeCurrent(); }

    SceneObject* uiObject(const std::string& name, glm::vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent);
        o->addComponent<RectTransform>()->setSizeDelta(size);
        return o;
    }
    RichText* richLabel(SceneObject* o, const std::string& text) {
        auto* r = o->addComponent<RichText>();
        r->font = font16;
        r->isUI = true;
        // The same as the font's own size, so glyphs are not scaled and each '1' adds exactly 10
        // to a label's width.
        r->fontSize = 16;
        r->text = text;
        return r;
    }
};

TEST_F(Effects, NumberRollsLinearlyUpAndJumpsOtherwise) {
    SceneObject* o = world.createObject("win");
    Text* label = o->addComponent<Text>();
    auto* n = o->addComponent<NumberAddAni>();
    world.runFrame();
    n->End(1000);
    // The roll starts from the number End left. The label still reads 1,000 until a frame runs,
    // and after 1 s of 2 it shows 1000 + 500 / 2.
    n->ChangeTo(1500, 2);
    EXPECT_EQ(label->text, "1,000");
    world.runFrames(2);
    EXPECT_EQ(label->text, "1,250");
    world.runFrames(2);
    EXPECT_EQ(label->text, "1,500");
    EXPECT_TRUE(n->bUpdate);  // at exactly its duration the roll still runs
    world.runFrame();
    EXPECT_FALSE(n->bUpdate);

    struct Row {
        int64_t target;
        float seconds;
        // The rows depend on their order, as each starts from the target before it: 900 is a
        // decrease from 1500, zero one from 3000, and the negative number one from zero.
        const char* shown;
    } const jumps[] = {
        {900, 2, "900"},              // a decrease
        {900, 2, "900"},              // the same value
        {2000, 0, "2,000"},           // no time
        {3000, 1e-8f, "3,000"},       // within the float epsilon of none
        {0, 2, ""},                   // zero is an empty label
        {-1234567, 1, "-1,234,567"},
    };
    for (const Row& r : jumps) {
        SCOPED_TRACE(r.target);
        n->ChangeTo(r.target, r.seconds);
        EXPECT_EQ(label->text, r.shown);
        EXPECT_FALSE(n->bUpdate);
    }
    // From the smallest 64-bit value to the largest: a distance no 64-bit number holds jumps.
    n->End(INT64_MIN);
    // This number's magnitude is one more than the largest 64-bit value, so it cannot be formatted
    // by negating it first.
    EXPECT_EQ(label->text, "-9,223,372,036,854,775,808");
    n->ChangeTo(INT64_MAX, 2);
    EXPECT_FALSE(n->bUpdate);
    EXPECT_EQ(label->text, "9,223,372,036,854,775,807");
}

TEST_F(Effects, EndStopsARollAndLargeRollsEndExact) {
    SceneObject* o = world.createObject("balance");
    TextMesh* mesh = o->addComponent<TextMesh>();  // the first label kind present gets the text
    RichText* rich = o->addComponent<RichText>();
    auto* n = o->addComponent<NumberAddAni>();
    world.runFrame();
    // No End before it, so the roll starts from zero; half of the rounded 123456792 gives the
    // number expected below.
    n->ChangeTo(123456789, 2);
    world.runFrames(2);
    // Single precision on the way: float(123456789) is 123456792.
    EXPECT_EQ(mesh->text, "61,728,396");
    EXPECT_EQ(rich->text, "");
    // Called in mid-roll: the new number shows at once and the roll must not go on to overwrite
    // it.
    n->End(5);
    EXPECT_EQ(mesh->text, "5");
    EXPECT_FALSE(n->bUpdate);
    n->ChangeTo(123456789, 2);
    world.runFrames(5);
    // 2.5 s is past the duration, so the label shows the whole-number target and not the
    // 123,456,792 that single precision would leave.
    EXPECT_EQ(mesh->text, "123,456,789");

    // With no label at all the numbers are still kept.
    auto* bare = world.createObject("bare")->addComponent<NumberAddAni>();
    world.runFrame();
    bare->ChangeTo(10, 1);
    world.runFrames(3);
    // The target is kept even though there is nothing to write it to.
    EXPECT_EQ(bare->nTargetNumber, 10);
}

TEST_F(Effects, MarqueeScrollsBetweenLimitsSetByAlignment) {
    SceneObject* window = uiObject("window", {200, 40});
    window->addComponent<RectMask>();
    // Made narrower than the window on purpose: the marquee widens it to the mask's 200 before it
    // works out the limits.
    SceneObject* o = uiObject("news", {50, 40}, window);
    RichText* label = richLabel(o, std::string(30, '1'));
    label->enableWordWrapping = false;
    label->alignment = Center;
    ASSERT_FLOAT_EQ(label->preferredWidth(), 300);
    auto* m = o->addComponent<MoveTextCenter>();
    m->parentMaskNode = window->getComponent<RectMask>();
    m->scrollSpeed = 100;
    m->bAutoRun = true;
    auto* rt = o->getComponent<RectTransform>();
    world.runFrame();  // set up, decided, first step
    EXPECT_EQ(rt->sizeDelta(), glm::vec2(200, 40));
    // Centred text is out of sight once it has moved by half the window plus half the text, (200 +
    // 300) / 2 = 250, to either side.
    EXPECT_FLOAT_EQ(m->fMinPos, -250);
    EXPECT_FLOAT_EQ(m->fMaxPos, 250);
    // At 100 units a second, each half-second frame moves the label by 50.
    std::vector<float> xs{rt->anchoredPosition().x};
    for (int i = 0; i < 6; ++i) {
        world.runFrame();
        xs.push_back(rt->anchoredPosition().x);
    }
    // -250 is reached, then the jump to 250 shows one step later as 250 - 50.
    EXPECT_EQ(xs, (std::vector<float>{-50, -100, -150, -200, -250, 200, 150}));

    struct Row {
        int alignment;
        // Left-aligned text starts at the window's left edge, so it leaves after its own 300 and
        // comes back in from 200; right-aligned text mirrors that. TopLeft gets the centred
        // limits.
        float min, max;
    } const rows[] = {{Left, -300, 200}, {Right, -200, 300}, {TopLeft, -250, 250}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.alignment);
        label->alignment = r.alignment;
        // The added space changes the text but not the measured width: the limits still come out
        // for 300 units, even after three of them.
        label->text += " ";  // a new text: back to its place and decided again
        world.runFrame();
        EXPECT_FLOAT_EQ(m->fMinPos, r.min);
        EXPECT_FLOAT_EQ(m->fMaxPos, r.max);
        // One step of 50 from zero, which shows that the position was reset before scrolling went
        // on.
        EXPECT_FLOAT_EQ(rt->anchoredPosition().x, -50);
    }

    label->text = "11";  // fits: still
    world.runFrames(2);
    EXPECT_FALSE(m->isMove);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 0);

    m->parentMaskNode = {};  // no clipping parent: never scrolls
    // 400 units in a 200 wide label, enough to scroll if the mask were still set.
    label->text = std::string(40, '1');
    world.runFrames(2);
    EXPECT_FALSE(m->isMove);
}

TEST_F(Effects, UITextFontSizeFitsTheWidthInIntegers) {
    CharacterInfo one;
    font40->getCharacterInfo('1', one);
    // The text below can add up to exactly 400 units only if the advance divides it.
    ASSERT_EQ(400 % one.advance, 0);
    SceneObject* o = uiObject("label", {200.7f, 40});
    Text* t = o->addComponent<Text>();
    t->font = "DejaVuSans";
    t->text = std::string(size_t(400 / one.advance), '1');  // 400 advance units at size 40
    auto* fit = o->addComponent<UITextAutoSize>();
    world.runFrame();
    EXPECT_EQ(fit->m_maxFontSize, 40);
    // The width of 200.7 counts as 200, and 40 times 200 / 400 gives 20.
    EXPECT_EQ(t->fontSize, 20);
    fit->setMaxFontSize(12);
    // The setter fits again at once, without a frame; the fitted 20 is cut to the new limit.
    EXPECT_EQ(t->fontSize, 12);

    LogCapture log;
    t->text = "\xE4\xB8\x80\xE4\xB8\x81";  // nothing the font can measure
    t->fontSize = 33;
    fit->Build();
    // One message for each of the two characters that cannot be measured.
    EXPECT_EQ(log.count("字体信息获取失败"), 2u);
    // Left at 33, above the limit of 12, so a failed measurement does not even apply the limit.
    EXPECT_EQ(t->fontSize, 33);
}

TEST_F(Effects, TextMeshCharacterSizeFitsTheWidth) {
    SceneObject* o = world.createObject("label");
    TextMesh* mesh = o->addComponent<TextMesh>();
    mesh->font = font16;
    mesh->fontSize = 30;
    mesh->text = "111111";  // 60 at the font's own size
    auto* fit = o->addComponent<TextMeshAutoSize>();
    fit->m_maxWidth = 3;
    fit->m_maxCharacterSize = 1;
    world.runFrame();
    // The fit resets the label's size of 30 to 0, so that the font's own size, the one the 60 is
    // measured at, applies.
    EXPECT_EQ(mesh->fontSize, 0);
    // Character size 1 draws a font unit as a tenth of a world unit: 60 times 0.1 is 6 wide, and
    // half of that fills the limit of 3.
    EXPECT_FLOAT_EQ(mesh->characterSize, 0.5f);
    fit->setMaxCharacterSize(0.4f);
    EXPECT_FLOAT_EQ(mesh->characterSize, 0.4f);
}

TEST_F(Effects, ChatBubbleTakesTheMessageWidthCappedByTheLabel) {
    SceneObject* row = uiObject("row", {600, 80});
    SceneObject* bg = uiObject("bg", {10, 10}, row);
    Image* image = bg->addComponent<Image>();
    RichText* message = richLabel(uiObject("message", {400, 40}, row), std::string(50, '1'));  // 500 wide
    message->rectSize = {400, 40};
    auto* fit = row->addComponent<ChatContentFit>();
    fit->textBg = image;
    fit->mText = message;
    world.runFrame();
    const float h = message->preferredHeight();
    // The message would need 500 but its label is 400 wide, so the bubble takes 400 plus 120 of
    // margin. Its height is the message's plus 50.
    EXPECT_EQ(bg->getComponent<RectTransform>()->sizeDelta(), glm::vec2(520, h + 50));
    EXPECT_FLOAT_EQ(fit->fHeight, h + 150);
    // Only the row's height follows the message; its width stays 600.
    EXPECT_EQ(row->getComponent<RectTransform>()->sizeDelta(), glm::vec2(600, h + 150));

    // A size the fit would never choose, so any work done by the next call would show.
    bg->getComponent<RectTransform>()->setSizeDelta({1, 1});
    fit->DoFit();  // same text: nothing measured, nothing changed
    EXPECT_EQ(bg->getComponent<RectTransform>()->sizeDelta(), glm::vec2(1, 1));
    message->text = "11";
    fit->DoFit();
    // Below the cap the text's own width counts: two characters of 10, plus the margin of 120.
    EXPECT_FLOAT_EQ(bg->getComponent<RectTransform>()->sizeDelta().x, 20 + 120);
}

TEST_F(Effects, EmojiPickerMakesOneButtonPerSpriteCallingBackWithItsId) {
    auto sheet = std::make_shared<TextSpriteSheet>();
    sheet->texture = std::make_shared<Texture>(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
    // The ids 3 and 7 differ from the list positions 0 and 1, so a callback that passed the
    // position would be noticed.
    sheet->sprites = {{3, "coin", {0, 0, 32, 32}}, {7, "bar", {32, 0, 32, 16}}};
    SceneObject* panel = uiObject("panel", {300, 100});
    SceneObject* items = uiObject("items", {300, 60}, panel);
    SceneObject* templ = uiObject("emoji", {40, 40}, panel);
    templ->addComponent<RawImage>();
    templ->addComponent<Button>();
    // A scale other than 1 on the template shows that the copies have theirs set and do not
    // inherit it.
    templ->transform()->setLocalScale({2, 2, 2});
    SceneObject* open = uiObject("open", {40, 40}, panel);
    auto* picker = panel->addComponent<RichTextEmojShow>();
    picker->OpenBtnImage = open->addComponent<RawImage>();
    picker->mItemParent = items->transform();
    picker->mEmojTemplate = templ;
    picker->mSpriteAsset = sheet;
    world.runFrame();

    EXPECT_FALSE(templ->activeSelf());
    // The open button shows the first sprite: 32 of 64 pixels across and the full height.
    EXPECT_EQ(open->getComponent<RawImage>()->uvRect, (Rect{0, 0, 0.5f, 1}));
    ASSERT_EQ(items->transform()->childCount(), 2);
    SceneObject* coin = items->transform()->child(0)->sceneObject();
    SceneObject* bar = items->transform()->child(1)->sceneObject();
    EXPECT_EQ(bar->name(), "sprite_7");
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_EQ(bar->transform()->localScale(), glm::vec3(1));
    // Sheet rectangles run from the top; UVs from the bottom.
    EXPECT_EQ(bar->getComponent<RawImage>()->uvRect, (Rect{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(bar->getComponent<RawImage>()->texture, sheet->texture);

    std::vector<int> clicked;
    bar->getComponent<Button>()->onClick.Invoke();  // no callback yet: nothing
    // Set after the buttons were made: they look the callback up at the click, not when they are
    // created.
    picker->mClickFunc = [&](int id) { clicked.push_back(id); };
    bar->getComponent<Button>()->onClick.Invoke();
    coin->getComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(clicked, (std::vector<int>{7, 3}));
    picker->Init();  // once only
    EXPECT_EQ(items->transform()->childCount(), 2);

    LogCapture log;
    auto* empty = uiObject("empty", {1, 1})->addComponent<RichTextEmojShow>();
    empty->mSpriteAsset = std::make_shared<TextSpriteSheet>();
    empty->Init();
    // An empty sheet leaves the picker marked as not set up, with the reason in the log.
    EXPECT_FALSE(empty->bInit);
    EXPECT_TRUE(log.containsSubstring("the sprite asset has no sprites"));
}

}  // namespace
