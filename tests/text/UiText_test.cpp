// UI text labels over the shared layout: which characters get quads (tags taken or kept as
// text), where the anchor puts the block, wrapping, tag colours, real preferred sizes, the
// per-character data, the font lookup of the world and atlas growth.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/SceneObject.h"
#include "engine/text/FontLookup.h"
#include "engine/text/RichText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "tests/text/DemoFont.h"

namespace {

using namespace engine;

using texttest::demoFont;

struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

// The box around the quads of characters [first, end).
Box boxOf(const TextLayout& l, size_t first = 0, size_t end = SIZE_MAX) {
    Box b;
    const auto& chars = l.characters();
    for (size_t i = first; i < chars.size() && i < end; ++i) {
        if (chars[i].quad < 0) continue;
        for (int k = 0; k < 4; ++k) {
            const glm::vec2 p = chars[i].corner(k);
            b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
            b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
        }
    }
    return b;
}

struct UiText : ::testing::Test {
    World world;
    std::shared_ptr<Font> font = demoFont();
    std::shared_ptr<Font> big = demoFont(64);  // few glyphs fill its first atlas
    FontLookup fonts{&world, [this](const std::string& name, int, FontStyle) {
                         return name == "DejaVuSans" ? font : name == "Big" ? big : nullptr;
                     }};
    UiText() { world.makeCurrent(); }

    Text* label(const std::string& s, Rect rect = {0, 0, 200, 100}) {
        SceneObject* o = world.createObject("label");
        auto* rt = o->addComponent<RectTransform>();
        rt->setAnchorMin({0, 0});
        rt->setAnchorMax({0, 0});
        rt->setPivot({0, 0});
        rt->setAnchoredPosition(rect.position());
        rt->setSizeDelta(rect.size());
        auto* t = o->addComponent<Text>();
        t->font = "DejaVuSans";
        t->fontSize = 32;
        t->text = s;
        return t;
    }
    static int quads(const TextLayout& l) { return l.quadCount(0); }
};

TEST_F(UiText, TagsAreTakenOnlyWhenWellFormedAndAllowed) {
    ASSERT_TRUE(font);
    struct Row {
        const char* text;
        bool rich;
        int quads;
    };
    const Row rows[] = {
        {"Win", true, 3},
        {"a b\nc", true, 3},                              // no quad for the space or the break
        {"<color=#FF0000>ab</color>", true, 2},
        {"<color=#FF0000>ab</color>", false, 25},         // every character literal
        {"<color=red>x", true, 12},                       // malformed: kept as text
        {"<size=64>A</size><b>B</b><i>C</i>", true, 3},
        {"<size=50%>A</size>", true, 1},
        {"<size=-4>A", true, 10},
        {"<sprite=0>", true, 10},                         // no inline sprites in UI text
        {"a <", true, 2},                                 // an unclosed bracket is text
        {"a\r\nb", true, 2},                              // a carriage return draws nothing
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        Text* t = label(r.text);
        t->supportRichText = r.rich;
        const TextLayout* l = t->layout();
        ASSERT_TRUE(l);
        EXPECT_EQ(quads(*l), r.quads);
    }
}

TEST_F(UiText, AnchorPlacesTheBlockInTheRect) {
    ASSERT_TRUE(font);
    const Rect rect{10, 20, 200, 100};
    struct Row {
        TextAnchor anchor;
        int col, row;  // 0 left/top, 1 centre/middle, 2 right/bottom
    };
    const Row rows[] = {{TextAnchor::UpperLeft, 0, 0}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::LowerRight, 2, 2},
                        {TextAnchor::UpperRight, 2, 0}, {TextAnchor::LowerLeft, 0, 2}};
    Text* t = label("HI", rect);
    const Rect local = t->rectTransform()->rect();
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.anchor));
        t->alignment = r.anchor;
        const Box b = boxOf(*t->layout());
        const float slack = 4;  // a glyph's bearing
        if (r.col == 0) EXPECT_NEAR(b.x0, local.x, slack);
        if (r.col == 1) EXPECT_NEAR((b.x0 + b.x1) * 0.5f, local.x + local.width * 0.5f, slack);
        if (r.col == 2) EXPECT_NEAR(b.x1, local.xMax(), slack);
        // Capitals sit between the baseline and the ascent: inside the line, near its edge.
        const float line = float(font->lineHeight());
        if (r.row == 0) EXPECT_TRUE(b.y1 <= local.yMax() && b.y1 > local.yMax() - line * 0.5f) << b.y1;
        if (r.row == 1) EXPECT_NEAR((b.y0 + b.y1) * 0.5f, local.y + local.height * 0.5f, line * 0.25f);
        if (r.row == 2) EXPECT_TRUE(b.y0 >= local.y && b.y0 < local.y + line * 0.5f) << b.y0;
    }
}

// Both label kinds break lines the same way: at the last space before the edge, and inside a
// word that is wider than the line on its own.
TEST_F(UiText, WrapsAtWordsThenInsideAWordWiderThanTheLine) {
    ASSERT_TRUE(font);
    Text* t = label("aaaa bbbb", {0, 0, 1000, 100});
    const float wordWidth = boxOf(*t->layout(), 0, 4).x1;
    t->rectTransform()->setSizeDelta({wordWidth + 8, 100});
    const TextLayout& l = *t->layout();
    ASSERT_EQ(l.lines().size(), 2u);
    const Box first = boxOf(l, 0, 4), second = boxOf(l, 5, 9);
    EXPECT_LT(second.y1, first.y0) << "the second word is on the next line";
    EXPECT_NEAR(second.x0, first.x0, 1.0f) << "and starts at the left edge again";
    EXPECT_FALSE(l.characters()[4].visible);
    EXPECT_EQ(l.characters()[4].line, 0) << "the space broken at ends the first line";

    t->fontSize = 16;  // half the font's own size
    t->rectTransform()->setSizeDelta({1000, 100});
    EXPECT_NEAR(boxOf(*t->layout(), 0, 4).x1 - boxOf(*t->layout(), 0, 4).x0, (first.x1 - first.x0) * 0.5f, 1.0f);

    // A word wider than the line goes on at the character that would cross the edge, also
    // after a space it first wrapped at.
    const float width = 100;
    t->fontSize = 32;
    t->rectTransform()->setSizeDelta({width, 100});
    struct Row {
        const char* text;
        int drawn;  // characters in lines
    };
    for (const Row& r : {Row{"CLIPPEDCLIPPED", 14}, Row{"i llllll<size=60>W</size>", 8}}) {
        SCOPED_TRACE(r.text);
        t->text = r.text;
        const TextLayout& l = *t->layout();
        ASSERT_GE(l.lines().size(), 3u);
        int placed = 0;
        for (const TextLine& line : l.lines()) {
            EXPECT_LE(line.width, width);
            EXPECT_GT(line.end, line.first) << "every line takes at least one character";
            placed += line.end - line.first;
        }
        EXPECT_EQ(placed, r.drawn) << "no character is lost at a break";
    }
    t->text = "CLIPPEDCLIPPED";
    const TextLayout& long1 = *t->layout();
    // Overflowing labels keep one line however narrow their rectangle, in the layout and the
    // preferred height alike.
    const float wrappedHeight = t->preferredHeight();
    const size_t wrappedLines = long1.lines().size();
    t->horizontalOverflow = 1;
    EXPECT_EQ(t->layout()->lines().size(), 1u);
    EXPECT_LT(t->preferredHeight(), wrappedHeight);
    t->horizontalOverflow = 0;
    EXPECT_EQ(t->layout()->lines().size(), wrappedLines);

    RichText* rich = world.createObject("rich")->addComponent<RichText>();
    rich->font = font;
    rich->isUI = true;
    rich->fontSize = 32;
    rich->rectSize = {width, 100};
    rich->text = t->text;
    rich->forceMeshUpdate();
    EXPECT_EQ(rich->textInfo().lineCount, int(long1.lines().size()));
    rich->enableWordWrapping = false;
    rich->forceMeshUpdate();
    EXPECT_EQ(rich->textInfo().lineCount, 1);
}

TEST_F(UiText, TagColourOverridesTheLabelColourUntilClosed) {
    ASSERT_TRUE(font);
    Text* t = label("<color=#FF000080>a</color>b");
    t->color = {0.2f, 0.4f, 0.6f, 1};
    const auto& chars = t->layout()->characters();
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].color, glm::u8vec4(255, 0, 0, 128));
    EXPECT_EQ(chars[1].color, glm::u8vec4(51, 102, 153, 255));
    t->color = {1, 1, 1, 0.5f};  // a fade relays the colours
    EXPECT_EQ(t->layout()->characters()[1].color, glm::u8vec4(255, 255, 255, 128));
}

TEST_F(UiText, PreferredSizeIsTheLaidOutBlock) {
    ASSERT_TRUE(font);
    Text* t = label("<color=#FF0000>abcd</color>\nab", {0, 0, 30, 100});
    t->fontSize = 20;
    const float scale = 20.0f / 32.0f;
    // The longest line's advances, without its markup, however narrow the rectangle.
    float abcd = 0;
    for (int i = 0; i < 4; ++i) abcd += t->layout()->characters()[size_t(i)].advance;
    EXPECT_NEAR(t->preferredWidth(), abcd, 1e-3f);
    EXPECT_GT(abcd, 20.0f * 1.5f);
    // Two lines unwrapped; wrapped at the rectangle's width "abcd" takes two lines.
    t->rectTransform()->setSizeDelta({1000, 100});
    const float line = float(font->lineHeight()) * scale;
    EXPECT_NEAR(t->preferredHeight(), 2 * line, 1e-3f);
    t->lineSpacing = 1.5f;
    EXPECT_NEAR(t->preferredHeight(), 2.5f * line, 1e-3f) << "spacing is between lines";
    t->lineSpacing = 1;
    t->rectTransform()->setSizeDelta({abcd * 0.6f, 100});
    EXPECT_NEAR(t->preferredHeight(), 3 * line, 1e-3f);
    EXPECT_NEAR(t->preferredWidth(), abcd, 1e-3f);

    // Measuring leaves the placed lines alone.
    const size_t lines = t->layout()->lines().size();
    t->preferredWidth();
    EXPECT_EQ(t->layout()->lines().size(), lines);

    // The same text and size in a UI rich-text label measures the same: one layout.
    RichText* rich = world.createObject("rich")->addComponent<RichText>();
    rich->font = font;
    rich->isUI = true;
    rich->fontSize = 20;
    rich->text = t->text;
    EXPECT_NEAR(rich->preferredWidth(), t->preferredWidth(), 1e-4f);

    LogCapture log;
    t->font = "Missing";
    EXPECT_EQ(t->preferredWidth(), 0.0f);
    EXPECT_EQ(t->preferredHeight(), 0.0f);
    EXPECT_FALSE(t->layout());
    EXPECT_EQ(log.count("UI text 'label' names font 'Missing', which the font lookup does not find; not drawn"), 1u);
}

TEST_F(UiText, PerCharacterDataAndRelayoutOnChange) {
    ASSERT_TRUE(font);
    Text* t = label("ab\ncd", {0, 0, 400, 100});
    const TextLayout* l = t->layout();
    ASSERT_TRUE(l);
    const auto& c = l->characters();
    ASSERT_EQ(c.size(), 5u);
    const int lines[] = {0, 0, 0, 1, 1};
    const int quadsOf[] = {0, 1, -1, 2, 3};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].line, lines[i]);
        EXPECT_EQ(c[i].quad, quadsOf[i]);
    }
    EXPECT_NEAR(c[1].origin.x, c[0].origin.x + c[0].advance, 1e-4f);
    EXPECT_EQ(c[3].origin.x, c[0].origin.x);
    EXPECT_NEAR(c[0].origin.y - c[3].origin.y, float(font->lineHeight()), 1e-4f);

    // Moved rectangle: placed again; the same state: the same data.
    const glm::vec2 before = c[0].origin;
    EXPECT_EQ(t->layout()->characters()[0].origin, before);
    t->rectTransform()->setAnchoredPosition({0, 0});
    t->rectTransform()->setSizeDelta({400, 50});
    EXPECT_NE(t->layout()->characters()[0].origin, before);

    // Another label grows the shared atlas: this label's UVs follow on its next layout.
    t->font = "Big";
    t->text = "AV";
    t->layout();
    const uint64_t version = big->atlasVersion();
    std::string many;
    for (char ch = '!'; ch <= '~'; ++ch) many += ch;
    Text* other = label(many + "\u00e9\u00e8\u00ea\u00eb\u00e0\u00e2\u00f4\u00fb\u00e7\u00df\u00f8\u00e6");
    other->font = "Big";
    other->layout();
    ASSERT_NE(big->atlasVersion(), version) << "the atlas did not grow: the case shows nothing";
    CharacterInfo v;
    big->getCharacterInfo('V', v);
    EXPECT_EQ(t->layout()->characters()[1].uv[0], v.uvBottomLeft);
    EXPECT_EQ(t->layout()->characters()[1].uv[2], v.uvTopRight);
}

}  // namespace
