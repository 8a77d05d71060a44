// UI text layout on the CPU: which characters become quads (tags consumed or kept as text),
// where the label's anchor puts the block, wrapping at the rect's width and tag colours.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/text/UiTextLayout.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// Reads the whole face in binary and loads it at size 32, so labels with fontSize 32 are laid out
// at the font's own size. A file that can't be opened leaves the byte string empty.
std::shared_ptr<Font> font() {
    std::ifstream f(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return Font::Load("DejaVuSans", s.str(), 32);
}

// Starts inside out, so the first point sets all four sides; a box over no vertices stays
// inverted, with x0 above x1.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
// Counts in quads of four consecutive vertices: boxOf(q, 4, 4) covers vertices 16 to 31.
Box boxOf(const TextQuads& q, size_t firstQuad = 0, size_t quads = SIZE_MAX) {
    Box b;
    // Capping the count at the vertex total keeps the SIZE_MAX default from overflowing the sum
    // and the product; the first test is what stops the loop at the end of the array.
    for (size_t i = firstQuad * 4; i < q.positions.size() && i < (firstQuad + std::min(quads, q.positions.size())) * 4; ++i) {
        b.x0 = std::min(b.x0, q.positions[i].x), b.x1 = std::max(b.x1, q.positions[i].x);
        b.y0 = std::min(b.y0, q.positions[i].y), b.y1 = std::max(b.y1, q.positions[i].y);
    }
    return b;
}

// Each test gets a fresh fixture, but within a test the label's settings carry over from one build
// to the next, and quads is refilled by each build.
struct Layout : ::testing::Test {
    std::shared_ptr<Font> f = font();
    Text text;
    UiTextLayout layout;
    TextQuads quads;
    void build(const std::string& s, Rect rect = {0, 0, 200, 100}) {
        text.text = s;
        layout.build(text, *f, rect, quads);
    }
};

TEST_F(Layout, TagsAreConsumedOnlyWhenWellFormedAndAllowed) {
    // build dereferences the font, so a failed load has to end the test here.
    ASSERT_TRUE(f);
    text.fontSize = 32;
    struct Row {
        const char* text;
        bool rich;
        size_t quads;
    };
    // Literal rows count every visible character: 15 for the opening tag, 2 letters and 8 for the
    // closing tag make 25.
    const Row rows[] = {
        {"Win", true, 3},
        {"a b\nc", true, 3},                              // no quad for the space or the break
        {"<color=#FF0000>ab</color>", true, 2},
        {"<color=#FF0000>ab</color>", false, 25},         // every character literal
        {"<color=red>x", true, 12},                       // malformed: kept as text
        {"<size=64>A</size><b>B</b><i>C</i>", true, 3},
        {"<size=-4>A", true, 10},
        {"a <", true, 2},                                 // an unclosed bracket is text
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        text.supportRichText = r.rich;
        build(r.text);
        // A quad has four vertices, six indices for its two triangles, and one colour per vertex.
        EXPECT_EQ(quads.positions.size(), r.quads * 4);
        EXPECT_EQ(quads.indices.size(), r.quads * 6);
        EXPECT_EQ(quads.colors.size(), quads.positions.size());
    }
}

TEST_F(Layout, AnchorPlacesTheBlockInTheRect) {
    ASSERT_TRUE(f);
    text.fontSize = 32;
    // An origin away from zero makes a layout that ignores the rect's position fail; the sides are
    // x 10 to 210 and y 20 to 120.
    const Rect rect{10, 20, 200, 100};
    struct Row {
        TextAnchor anchor;
        int col, row;  // 0 left/top, 1 centre/middle, 2 right/bottom
    };
    const Row rows[] = {{TextAnchor::UpperLeft, 0, 0}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::LowerRight, 2, 2},
                        {TextAnchor::UpperRight, 2, 0}, {TextAnchor::LowerLeft, 0, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.anchor));
        text.alignment = r.anchor;
        build("HI", rect);
        const Box b = boxOf(quads);
        const float slack = 4;  // a glyph's bearing
        if (r.col == 0) {
            EXPECT_NEAR(b.x0, rect.x, slack);
        }
        if (r.col == 1) {
            EXPECT_NEAR((b.x0 + b.x1) * 0.5f, rect.x + rect.width * 0.5f, slack);
        }
        if (r.col == 2) {
            EXPECT_NEAR(b.x1, rect.xMax(), slack);
        }
        // Capitals sit between the baseline and the ascent: inside the line, near its edge.
        const float line = float(f->lineHeight());
        // The y axis points up, so the top row is measured down from yMax.
        if (r.row == 0) {
            EXPECT_TRUE(b.y1 <= rect.yMax() && b.y1 > rect.yMax() - line * 0.5f) << b.y1;
        }
        if (r.row == 1) {
            EXPECT_NEAR((b.y0 + b.y1) * 0.5f, rect.y + rect.height * 0.5f, line * 0.25f);
        }
        if (r.row == 2) {
            EXPECT_TRUE(b.y0 >= rect.y && b.y0 < rect.y + line * 0.5f) << b.y0;
        }
    }
}

TEST_F(Layout, WordsWrapAtTheRectAndSizeScalesGlyphs) {
    ASSERT_TRUE(f);
    text.fontSize = 32;
    build("aaaa bbbb", {0, 0, 1000, 100});
    const Box oneLine = boxOf(quads);
    // The rect starts at x 0, so the first word's right edge serves as its width.
    const float wordWidth = boxOf(quads, 0, 4).x1;
    // The 8 spare units let the first word fit but leave no room for the second.
    build("aaaa bbbb", {0, 0, wordWidth + 8, 100});
    // The space where the line breaks yields no quad, so both words give eight.
    ASSERT_EQ(quads.positions.size(), 8u * 4);
    const Box first = boxOf(quads, 0, 4), second = boxOf(quads, 4, 4);
    EXPECT_LT(second.y1, first.y0) << "the second word is on the next line";
    EXPECT_NEAR(second.x0, first.x0, 1.0f) << "and starts at the left edge again";
    EXPECT_GT(oneLine.x1, second.x1) << "unwrapped, the second word runs on to the right";

    text.fontSize = 16;  // half the font's own size
    build("aaaa", {0, 0, 1000, 100});
    // 16 over 32 halves the width; first is a copy, still holding the word measured at size 32.
    EXPECT_NEAR(boxOf(quads).x1 - boxOf(quads).x0, (first.x1 - first.x0) * 0.5f, 1.0f);
}

TEST_F(Layout, TagColourOverridesTheLabelColourUntilClosed) {
    ASSERT_TRUE(f);
    text.color = {0.2f, 0.4f, 0.6f, 1};
    build("<color=#FF000080>a</color>b");
    // Tags make no quads, so colours 0 to 3 belong to "a" and 4 to 7 to "b".
    ASSERT_EQ(quads.colors.size(), 8u);
    EXPECT_NEAR(quads.colors[0].r, 1.0f, 1e-6f);
    // The last two hex digits are the alpha: 80 is 128 of 255, about 0.5.
    EXPECT_NEAR(quads.colors[0].a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(quads.colors[4], text.color);
}

}  // namespace
