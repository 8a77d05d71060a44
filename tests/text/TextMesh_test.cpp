// The plain text mesh: quads per glyph, alignment of lines, anchoring of the block, missing
// glyphs reported once, rebuilding after changes and long labels.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/text/TextMesh.h"

namespace {

using namespace engine;

// The file is opened in binary mode so that no byte of the font is translated on the way in. The
// size is in pixels, and the glyph metrics the tests compare against are in the same unit.
std::shared_ptr<Font> demoFont(int size) {
    std::ifstream in(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return Font::Load("DejaVuSans", s.str(), size);
}

struct Box {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};
Box boxOf(const Mesh& m, size_t from = 0, size_t to = SIZE_MAX) {
    Box b;
    for (size_t i = from; i < std::min(to, m.vertices.size()); ++i) {
        b.minX = std::min(b.minX, m.vertices[i].x);
        b.maxX = std::max(b.maxX, m.vertices[i].x);
        b.minY = std::min(b.minY, m.vertices[i].y);
        b.maxY = std::max(b.maxY, m.vertices[i].y);
    }
    return b;
}

struct TextMeshFixture : ::testing::Test {
    TextMeshFixture() { world.makeCurrent(); }
    // The renderer is added before the text so that a rebuild has somewhere to put the font's
    // material. Each call makes another object in the same world, and labels from earlier calls
    // stay alive.
    TextMesh* label(const std::string& text) {
        SceneObject* o = world.createObject("label");
        o->addComponent<MeshRenderer>();
        auto* t = o->addComponent<TextMesh>();
        t->font = font;
        t->text = text;
        t->characterSize = 10;  // one unit per font pixel
        return t;
    }
    World world;
    // Member initialisers run before the constructor body, so the font is loaded before the world
    // is made current.
    std::shared_ptr<Font> font = demoFont(32);
};

TEST_F(TextMeshFixture, QuadsFollowTheGlyphMetrics) {
    TextMesh* t = label("Ag j");
    t->rebuild();
    Mesh& m = *t->mesh();
    // Three visible glyphs give 3 * 4 = 12 vertices and 3 * 6 = 18 indices.
    ASSERT_EQ(m.vertices.size(), 12u);  // the space has no quad
    EXPECT_EQ(m.triangles.size(), 18u);
    CharacterInfo a, g, sp, j;
    font->getCharacterInfo('A', a);
    font->getCharacterInfo('g', g);
    font->getCharacterInfo(' ', sp);
    font->getCharacterInfo('j', j);
    // With the default anchor the top of the block is at y = 0, which puts the first baseline one
    // ascent below it.
    const float baseline = -float(font->ascent());
    EXPECT_FLOAT_EQ(m.vertices[0].x, float(a.minX));
    EXPECT_FLOAT_EQ(m.vertices[0].y, baseline + float(a.minY));
    EXPECT_FLOAT_EQ(m.vertices[4].x, float(a.advance + g.minX));
    // The space draws nothing but still moves the pen, so its advance is part of the j's position.
    // The j is the third quad and starts at vertex 8.
    EXPECT_FLOAT_EQ(m.vertices[8].x, float(a.advance + g.advance + sp.advance + j.minX));
    EXPECT_EQ(m.uv[1], a.uvTopLeft);
    EXPECT_FLOAT_EQ(t->size().x, float(a.advance + g.advance + sp.advance + j.advance));
    EXPECT_EQ(t->sceneObject()->getComponent<MeshRenderer>()->sharedMaterial(), font->material().get());
}

TEST_F(TextMeshFixture, AlignmentAndAnchorPlaceTheBlock) {
    struct Row {
        TextAnchor anchor;
        TextAlignment alignment;
        float x0;     // the block's left edge relative to its width
        float yTop;   // the block's top relative to its height
        float line2;  // the short line's left offset relative to the slack
    };
    // The offsets are fractions: MiddleCenter puts the left edge half a width left of the origin
    // and the top half a height above it. The last row pairs a centred anchor with right
    // alignment, which shows that the two act independently.
    const Row rows[] = {
        {TextAnchor::UpperLeft, TextAlignment::Left, 0, 0, 0},
        {TextAnchor::MiddleCenter, TextAlignment::Center, -0.5f, 0.5f, 0.5f},
        {TextAnchor::LowerRight, TextAlignment::Right, -1, 1, 1},
        {TextAnchor::UpperCenter, TextAlignment::Right, -0.5f, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.anchor) * 10 + int(r.alignment));
        TextMesh* t = label("HHHH\nH");
        t->anchor = int(r.anchor);
        t->alignment = int(r.alignment);
        t->lineSpacing = 1.5f;
        t->rebuild();
        const Mesh& m = *t->mesh();
        // Five glyphs make 20 vertices, and the lone H of the second line starts at vertex 16.
        ASSERT_EQ(m.vertices.size(), 20u);
        CharacterInfo h;
        font->getCharacterInfo('H', h);
        const float w = t->size().x, ht = t->size().y;
        EXPECT_FLOAT_EQ(w, 4.0f * float(h.advance));
        // The first line counts as one line height and the second adds 1.5, hence 2.5.
        EXPECT_FLOAT_EQ(ht, float(font->lineHeight()) * 2.5f);
        // First glyph's left edge places the block horizontally, its top the block vertically.
        EXPECT_NEAR(m.vertices[0].x - float(h.minX), r.x0 * w, 1e-3f);
        // Vertex 1 is the glyph's top left corner. Taking away its offset from the top of the
        // line, maxY - ascent, leaves the top of the block.
        EXPECT_NEAR(m.vertices[1].y - (float(h.maxY) - float(font->ascent())), r.yTop * ht, 1e-3f);
        // The short line has 4 - 1 = 3 advances to spare; centring shifts it by 1.5 of them and
        // right alignment by all 3.
        const float slack = w - float(h.advance);
        EXPECT_NEAR(m.vertices[16].x - m.vertices[0].x, r.line2 * slack, 1e-3f);
        EXPECT_NEAR(m.vertices[16].y - m.vertices[0].y, -float(font->lineHeight()) * 1.5f, 1e-3f);
    }
}

TEST_F(TextMeshFixture, RebuildsAfterChangesAndReportsMissingGlyphsOnce) {
    // The capture has to exist before the first build, since the warning is written only then.
    LogCapture log;
    // The literal is split because A is also a hex digit and would otherwise be read as part of
    // the \xAD escape.
    TextMesh* t = label("\xE4\xB8\xAD" "A\xE4\xB8\xAD");
    world.runFrame();
    EXPECT_EQ(t->mesh()->vertices.size(), 12u);  // two missing-glyph boxes and the A
    t->color = {1, 0, 0, 1};
    t->text += "\xE4\xB8\xAD";
    world.runFrame();
    EXPECT_EQ(t->mesh()->vertices.size(), 16u);
    EXPECT_EQ(t->mesh()->colors[0], glm::vec4(1, 0, 0, 1));
    size_t warnings = 0;
    for (const auto& line : log.texts()) warnings += line.find("lacks some characters") != std::string::npos;
    // Three missing characters over two builds still give a single warning line.
    EXPECT_EQ(warnings, 1u);
    EXPECT_TRUE(t->reportedMissingGlyph());

    const uint64_t version = t->mesh()->version();
    world.runFrame();  // nothing changed: no rebuild
    // The version would rise if the idle frame had rebuilt the mesh.
    EXPECT_EQ(t->mesh()->version(), version);

    TextMesh* big = label(std::string(100000, 'x'));
    big->rebuild();
    EXPECT_EQ(big->mesh()->vertices.size(), 400000u);
    // Capacity has to stay under 800000, so a long label cannot hold twice the memory its vertices
    // need.
    EXPECT_LT(big->mesh()->vertices.capacity(), 2 * 400000u);
}

}  // namespace
