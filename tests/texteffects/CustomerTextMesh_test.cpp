// The custom text mesh (layout by alignment, auto size, skipped characters, buffer growth, a
// grown atlas) and its beat (travel height, which positions roll, waiting and re-placing,
// whole-text rolls).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "host/text/CustomerTextMesh.h"
#include "host/text/CustomerTextMeshBeat.h"
#include "tests/text/DemoFont.h"

namespace {

using namespace engine;
using TextBeat::CustomerTextMeshBeat;

// Builds labels directly in a world whose clock advances 0.25 s a frame, and checks their vertex
// buffers against glyph metrics or against the same text laid out without a beat. Labels with a
// beat get an alpha time of 1 s, so a roll covers a quarter of its way each frame and six frames
// are enough for a label to settle before a test changes its text.
struct TextMeshFixture : ::testing::Test {
    World world{std::make_unique<FixedStepClock>(0.25)};
    std::shared_ptr<Font> font16 = texttest::demoFont(16);  // '1' advances 10 (minX 1), 'H' 12
    std::shared_ptr<Font> font64 = texttest::demoFont(64);
    TextMeshFixture() { world.makeCurrent(); }

    // The mesh is built once before the beat is added, so the beat starts on a label that already
    // has vertices. Align 1 is centred, 0 left and 2 right.
    CustomerTextMesh* mesh(const std::string& text, const std::shared_ptr<Font>& font, int align = 1, float size = 1,
                           bool beat = false) {
        SceneObject* o = world.createObject("label");
        auto* t = o->addComponent<CustomerTextMesh>();
        t->m_Font = font;
        t->mTextAlignment = align;
        t->m_CharacterSize = size;
        t->m_Text = text;
        t->ForceUpdateMesh();
        if (beat) {
            auto* b = o->addComponent<CustomerTextMeshBeat>();
            b->fAlphaTime = 1;
        }
        return t;
    }
    static CustomerTextMeshBeat* beatOf(CustomerTextMesh* t) { return t->sceneObject()->getComponent<CustomerTextMeshBeat>(); }
    static int rolling(CustomerTextMesh* t) {
        // One flag per character position; the count is the number of positions still rolling.
        const auto& l = beatOf(t)->mWorldisPlayingAniList;
        return int(std::count(l.begin(), l.end(), true));
    }
    // The layout of `text` with no beat, for reference.
    std::vector<glm::vec3> plain(const std::string& text, const std::shared_ptr<Font>& font, int align, float size) {
        CustomerTextMesh* t = mesh(text, font, align, size);
        // Copies only the first vertexCount entries, since the buffer may be longer than the text
        // needs, and does so before the label is destroyed.
        std::vector<glm::vec3> v(t->vertices.begin(), t->vertices.begin() + t->vertexCount);
        Object::destroy(t->sceneObject());
        return v;
    }
};

TEST_F(TextMeshFixture, PenStartsByAlignmentAndGlyphBoxesScaleByCharacterSize) {
    struct Row {
        int align;
        // Rows are worked out by hand: '1' and 'H' advance 10 and 12, 22 together. Right-aligned,
        // the pen starts at -22 and stands at -12 after the '1'; each glyph's left edge lies 1
        // further in, and the character size of 0.5 scales the sum.
        float firstLeft, secondLeft;  // (pen + minX) * 0.5
    } const rows[] = {
        {1, (-11 + 1) * 0.5f, (-1 + 1) * 0.5f},   // centred: the pen starts at -(10 + 12) / 2
        {0, (0 + 1) * 0.5f, (10 + 1) * 0.5f},
        {2, (-22 + 1) * 0.5f, (-12 + 1) * 0.5f},
        {7, (0 + 1) * 0.5f, (10 + 1) * 0.5f},     // any other value starts at 0
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.align);
        CustomerTextMesh* t = mesh("1H", font16, r.align, 0.5f);
        ASSERT_EQ(t->vertexCount, 8);
        // A quad's corners run bottom left, top left, top right, bottom right, so corners 0 and 1
        // share the left edge and vertex 4 opens the second character.
        EXPECT_FLOAT_EQ(t->vertices[0].x, r.firstLeft);
        EXPECT_FLOAT_EQ(t->vertices[1].x, r.firstLeft);
        EXPECT_FLOAT_EQ(t->vertices[4].x, r.secondLeft);
        CharacterInfo one;
        font16->getCharacterInfo('1', one);
        EXPECT_FLOAT_EQ(t->vertices[1].y, float(one.maxY) * 0.5f);
        EXPECT_EQ(t->uvs0[2], one.uvTopRight);
        EXPECT_EQ(t->mesh()->vertices.size(), t->vertices.size());
    }
}

TEST_F(TextMeshFixture, AutoSizeFitsTheWidthUpToTheLargestSize) {
    const std::string forty(40, '1');  // advances sum to 400
    struct Row {
        // The fitted size is the width limit over the summed advances, capped by the largest size:
        // 100 / 400 = 0.25, the same 0.25 cut to 0.2, and 800 / 400 = 2 cut to 1.
        float maxWidth, maxSize, want;
    } const rows[] = {{100, 1, 0.25f}, {100, 0.2f, 0.2f}, {800, 1, 1.0f}};
    for (const Row& r : rows) {
        CustomerTextMesh* t = mesh("", font16);
        t->m_AutoSize = true;
        t->m_AutoSizeMaxWidth = r.maxWidth;
        t->m_AutoSizeMaxSize = r.maxSize;
        // The text is set after the auto size fields because setText does the fitting; the size is
        // checked straight away, with no frame in between.
        t->setText(forty);
        EXPECT_FLOAT_EQ(t->m_CharacterSize, r.want);
    }
    // Nothing drawable: no quads, and the size stays.
    CustomerTextMesh* t = mesh("", font16, 1, 0.7f);
    t->m_AutoSize = true;
    t->m_AutoSizeMaxWidth = 10;
    // With no advances to sum there is no width to divide by, so the size must keep its old 0.7.
    t->setText("\xE4\xB8\x80\xE4\xB8\x81");  // two characters the font lacks
    EXPECT_EQ(t->vertexCount, 0);
    EXPECT_FLOAT_EQ(t->m_CharacterSize, 0.7f);
}

TEST_F(TextMeshFixture, CharactersWithoutGlyphsAreSkippedWithNoAdvance) {
    const std::vector<glm::vec3> ref = plain("1H", font16, 0, 1);
    // The three escaped bytes are one UTF-8 character. A hex escape takes in every hex digit that
    // follows it, so the letter after the last one has to be something like 'H', not 'A' to 'F'.
    CustomerTextMesh* t = mesh("1\xE4\xB8\x80H", font16, 0, 1);
    ASSERT_EQ(t->vertexCount, 8);
    // Vertex 4 is the first corner of 'H' in both labels; an advance for the missing glyph would
    // push it to the right.
    EXPECT_EQ(t->vertices[4], ref[4]);
}

TEST_F(TextMeshFixture, BuffersOnlyGrowAndKeepTheirIndexPattern) {
    CustomerTextMesh* t = mesh("12345", font16);
    // Four vertices and six indices a character: five characters give 20 and 30.
    ASSERT_EQ(t->triangles.size(), 30u);
    t->ResetMeshSize(8);
    ASSERT_EQ(t->vertices.size(), 32u);
    // Index 42 is 7 times 6, the start of the eighth quad, whose vertices begin at 7 times 4 = 28.
    // The added quads must follow the same two-triangle pattern as the first ones.
    EXPECT_EQ(std::vector<int>(t->triangles.begin() + 42, t->triangles.end()), (std::vector<int>{28, 29, 30, 30, 31, 28}));
    EXPECT_EQ(t->mesh()->triangles.size(), 48u);
    t->setText("1");
    EXPECT_EQ(t->vertices.size(), 32u);
    EXPECT_EQ(t->vertexCount, 4);
    // Zeroed corners collapse the leftover quads to a point, so digits of the longer text cannot
    // show behind the shorter one.
    EXPECT_EQ(t->vertices[4], glm::vec3(0));  // unused vertices are zeroed
}

TEST_F(TextMeshFixture, GrownAtlasRebuildsTheMeshWithCurrentUVs) {
    CustomerTextMesh* t = mesh("8", font64);
    const uint64_t before = font64->atlasVersion();
    CharacterInfo ci;
    // Requests new glyphs until the atlas version changes. The upper bound ends the loop if it
    // never does, and the assertion below then fails instead of letting the test pass without a
    // grown atlas.
    for (uint32_t cp = 0xC0; font64->atlasVersion() == before && cp < 0x500; ++cp) font64->getCharacterInfo(cp, ci);
    ASSERT_NE(font64->atlasVersion(), before);
    world.runFrame();
    // Read again because the loop left another glyph in ci and the growth may have moved '8'.
    font64->getCharacterInfo('8', ci);
    EXPECT_EQ(t->uvs0[0], ci.uvBottomLeft);
    EXPECT_EQ(t->mesh()->uv[2], ci.uvTopRight);
}

TEST_F(TextMeshFixture, BeatTravelsCharacterSizeTimesFontSizeTimesScale) {
    CustomerTextMesh* t = mesh("1", font64, 1, 0.5f, true);
    // 1.5 s, longer than one roll, so nothing is moving when the text changes.
    world.runFrames(6);
    const std::vector<glm::vec3> one = plain("1", font64, 1, 0.5f), two = plain("2", font64, 1, 0.5f);
    t->setText("2");
    world.runFrame();  // t = 0.25 of 32 units (the change started at the last frame's time)
    ASSERT_EQ(t->vertexCount, 8);
    // The travel height is 0.5 times 64 = 32 units. After a quarter of the roll the outgoing '1',
    // in the first quad, has risen 8, and the incoming '2', in the second, is still 24 below its
    // place.
    EXPECT_FLOAT_EQ(t->vertices[1].y, one[1].y + 8);
    EXPECT_FLOAT_EQ(t->vertices[5].y, two[1].y - 24);
    // Alphas are cut to whole numbers: 255 times 0.75 is 191.25 and 255 times 0.25 is 63.75.
    EXPECT_EQ(t->colors32[0].a, 191);
    EXPECT_EQ(t->colors32[4].a, 63);
    EXPECT_EQ(t->mesh()->vertices[5], t->vertices[5]);
}

TEST_F(TextMeshFixture, WhichPositionsRoll) {
    struct Row {
        std::string from, to;
        int rolling;
    } const rows[] = {
        {"1,234", "1,240", 2},      // same length: the changed positions
        {"9", "10,000", 6},         // length difference above 2: every position
        {"1", "1,000", 5},          // even those whose character stayed
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from + " -> " + r.to);
        CustomerTextMesh* t = mesh(r.from, font64, 1, 0.5f, true);
        world.runFrames(6);
        ASSERT_EQ(rolling(t), 0);
        t->setText(r.to);
        world.runFrame();
        // In the first row only the last two digits differ, 34 against 40. The last row grows by
        // four characters, so its leading '1' rolls too although it is the same in both texts.
        EXPECT_EQ(rolling(t), r.rolling);
    }
}

TEST_F(TextMeshFixture, CentredSmallLengthChangeWaitsThenReplacesAndRollsTheDiffering) {
    CustomerTextMesh* t = mesh("1,234", font64, 1, 0.5f, true);
    world.runFrames(6);
    t->setText("1,235");
    world.runFrames(2);  // the last position is running
    // Two characters longer than the shown text, so not above the limit that rolls everything, but
    // centring moves every position. The change therefore has to wait until the roll under way has
    // ended.
    t->setText("123,456");
    world.runFrame();
    CustomerTextMeshBeat* b = beatOf(t);
    EXPECT_EQ(b->Input.characterCount(), 5);  // waiting
    // Five positions, one of them holding both its outgoing and its incoming glyph.
    EXPECT_EQ(t->vertexCount, 6 * 4);
    world.runFrames(3);  // the running position has finished: re-placed
    ASSERT_EQ(b->Input.characterCount(), 7);
    // Compared position by position, "1,235" and "123,456" share only the leading '1'; the commas
    // sit at different positions and the last two characters are new.
    const std::vector<glm::vec3> ref = plain("123,456", font64, 1, 0.5f);
    // '1' stays and moves to its new place at once; the six others roll.
    EXPECT_EQ(rolling(t), 6);
    EXPECT_FLOAT_EQ(t->vertices[0].x, ref[0].x);
    EXPECT_FLOAT_EQ(t->vertices[0].y, ref[0].y);
    EXPECT_FLOAT_EQ(b->lastInput.vertices[0].x, ref[0].x);  // outgoing glyphs shifted with it
}

TEST_F(TextMeshFixture, CharacterSizeWrittenWaitsForTheNextRebuildThenRollsTheWholeText) {
    CustomerTextMesh* t = mesh("777", font64, 1, 0.5f, true);
    world.runFrames(6);
    const std::vector<glm::vec3> before(t->vertices.begin(), t->vertices.begin() + 12);
    t->characterSize();
    t->setCharacterSize(0.25f);
    world.runFrames(2);
    // Writing the size alone must leave the vertices as they were, even after two frames.
    EXPECT_EQ(std::vector<glm::vec3>(t->vertices.begin(), t->vertices.begin() + 12), before);
    t->ForceUpdateMesh();
    world.runFrame();
    // All three positions roll although the text is still "777": the rebuild at a new size is what
    // sets them off.
    EXPECT_EQ(rolling(t), 3);
}

}  // namespace

namespace {

TEST_F(TextMeshFixture, BeatRollsSurplusPositionsOutOnceAndFollowsAGrownAtlas) {
    CustomerTextMesh* t = mesh("8,888", font64, 0, 0.5f, true);
    world.runFrames(6);
    t->setText("88");  // left-aligned, three shorter: the whole text rolls, the surplus goes
    for (int i = 0; i < 16; ++i) {
        world.runFrame();
        // From the ninth frame, 2.25 s in, only the two remaining characters may have quads. A
        // surplus position that started its roll again would raise the count.
        if (i >= 8) ASSERT_EQ(t->vertexCount, 2 * 4) << "frame " << i;
    }
    EXPECT_EQ(beatOf(t)->lastInput.characterCount(), 2);

    t->setText("89");
    world.runFrame();  // '8' stays, '9' rolls in over the outgoing '8'
    // The atlas is made to grow while the second position is in mid-roll, so that the outgoing
    // glyph, which is no longer part of the text, needs new UVs as well.
    const uint64_t before = font64->atlasVersion();
    CharacterInfo ci;
    for (uint32_t cp = 0xC0; font64->atlasVersion() == before && cp < 0x500; ++cp) font64->getCharacterInfo(cp, ci);
    ASSERT_NE(font64->atlasVersion(), before);
    world.runFrame();  // the mesh rebuilds for the new atlas; the kept glyphs move with it
    CharacterInfo eight, nine;
    font64->getCharacterInfo('8', eight);
    font64->getCharacterInfo('9', nine);
    // Quads in order: the settled '8', then the outgoing '8' and the incoming '9' that share
    // position 1.
    ASSERT_EQ(t->vertexCount, 3 * 4);
    EXPECT_EQ(t->uvs0[0], eight.uvBottomLeft);  // position 0, settled
    EXPECT_EQ(t->uvs0[4], eight.uvBottomLeft);  // the outgoing '8' at position 1
    EXPECT_EQ(t->uvs0[8 + 2], nine.uvTopRight);
}

}  // namespace
