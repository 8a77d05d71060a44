// Rich text: tags, inline sprites in a second material, alignment numbers, wrapping,
// preferred size, the text information round trip and the text-changed event.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/core/SceneObject.h"
#include "engine/text/RichText.h"
#include "tests/text/DemoFont.h"

namespace {

using namespace engine;

using texttest::demoFont;

// Builds labels from short marked-up strings and checks the records and meshes that come out.
// label() fills in the fields and leaves the build to forceMeshUpdate, to a world frame or to a
// preferred-size query. In textInfo there is a record per laid-out character, and a mesh per
// material: glyphs in 0, inline sprites in 1. A record points to its quad by mesh and first
// vertex. Labels made by one test share the font and the sheet, so one label's new glyphs can
// change the atlas under another.
struct RichTextFixture : ::testing::Test {
    RichTextFixture() {
        world.makeCurrent();
        sheet->texture = std::make_shared<Texture>(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
        // The second sprite's id, 7, differs from its place in the list, and the tests reach it by
        // name. Its 32 x 16 area gives the 2:1 shape checked later.
        sheet->sprites = {{0, "coin", {0, 0, 32, 32}}, {7, "bar", {32, 0, 32, 16}}};
    }
    RichText* label(const std::string& text) {
        auto* t = world.createObject("label")->addComponent<RichText>();
        t->font = font;
        t->spriteAsset = sheet;
        t->isUI = true;
        t->fontSize = 32;
        t->text = text;
        return t;
    }
    World world;
    std::shared_ptr<Font> font = demoFont();
    std::shared_ptr<TextSpriteSheet> sheet = std::make_shared<TextSpriteSheet>();
};

TEST_F(RichTextFixture, InlineSpriteSplitsIntoTwoMaterials) {
    // Records run W i n space coin space n o w space bar, at 0 to 10. The tags leave none, apart
    // from the sprites, which count as one character each.
    RichText* t = label("Win <sprite=0> <color=#FF000080>now</color> <sprite name=\"bar\">");
    t->forceMeshUpdate();
    const TextInfo& info = t->textInfo();
    EXPECT_EQ(info.materialCount, 2);
    EXPECT_EQ(info.meshInfo[0].vertexCount, 6 * 4);  // W i n n o w
    EXPECT_EQ(info.meshInfo[1].vertexCount, 2 * 4);
    EXPECT_EQ(info.meshInfo[1].mesh->vertices.size(), 8u);
    EXPECT_EQ(info.meshInfo[0].mesh->triangles.size(), 36u);
    ASSERT_EQ(info.characterCount, 11);  // "Win " sprite " now " sprite
    EXPECT_EQ(info.characterInfo[4].materialReferenceIndex, 1);
    // vertexIndex counts within the record's own mesh, so the two sprites start at 0 and 4 however
    // many glyphs stand before them.
    EXPECT_EQ(info.characterInfo[4].vertexIndex, 0);
    EXPECT_EQ(info.characterInfo[10].vertexIndex, 4);
    EXPECT_EQ(info.characterInfo[6].character, uint32_t('n'));
    // The space has no quad, so the first coloured n is the fourth, at vertex 12. The last two hex
    // digits are the alpha: 0x80 is 128.
    EXPECT_EQ(info.meshInfo[0].colors32[3 * 4], glm::u8vec4(255, 0, 0, 128));  // the first n
    EXPECT_EQ(info.meshInfo[0].colors32[0], glm::u8vec4(255, 255, 255, 255));
    EXPECT_FALSE(info.characterInfo[3].isVisible);
    EXPECT_EQ(t->materials()[1], sheet->material());
    // The bar sprite is twice as wide as tall, scaled to the ascent.
    const auto& v = info.meshInfo[1].vertices;
    EXPECT_NEAR((v[6].x - v[4].x) / (v[6].y - v[4].y), 2.0f, 1e-4f);
}

TEST_F(RichTextFixture, MalformedTagsStayLiteral) {
    struct Row {
        std::string text;
        int characters;
    };
    // A rejected tag is laid out character by character: "<color=red>" is 11 characters and the a
    // makes 12. Accepted tags and stray closing ones add nothing, which leaves 1.
    const Row rows[] = {
        {"<color=red>a", 12},       // not a hex colour
        {"<size=>a", 8},
        {"<sprite=99>a", 12},       // no such sprite
        {"a<b", 3},
        {"<unknown>a", 10},
        {"<size=50%>a</size>", 1},
        {"<color=#00FF00>a</color></color>", 1},  // a stray closing tag is a no-op
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        RichText* t = label(r.text);
        t->forceMeshUpdate();
        EXPECT_EQ(t->textInfo().characterCount, r.characters);
        // A sprite tag that finds no sprite must not bring in the second material, even though the
        // label has a sheet.
        EXPECT_EQ(t->textInfo().materialCount, 1);
    }
}

TEST_F(RichTextFixture, AlignmentNumbersPlaceTheText) {
    struct Row {
        int option;
        int h;  // -1 left, 0 centre, 1 right
        int v;  // 1 top, 0 middle, -1 bottom
    };
    // The number is a sum of two flags: 1, 2, 4 for left, centre, right and 256, 512, 1024 for
    // top, middle, bottom. So 514 = 512 + 2 is the middle and centre.
    const Row rows[] = {{257, -1, 1}, {258, 0, 1}, {260, 1, 1}, {513, -1, 0}, {514, 0, 0},
                        {516, 1, 0},  {1025, -1, -1}, {1026, 0, -1}, {1028, 1, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.option);
        RichText* t = label("HH");
        t->rectSize = {400, 200};
        t->alignment = r.option;
        t->forceMeshUpdate();
        const auto& v = t->textInfo().meshInfo[0].vertices;
        float minX = 1e9f, maxX = -1e9f;
        for (int i = 0; i < 8; ++i) {
            minX = std::min(minX, v[size_t(i)].x);
            maxX = std::max(maxX, v[size_t(i)].x);
        }
        const float w = t->preferredWidth(), hgt = t->preferredHeight();
        CharacterInfo h;
        font->getCharacterInfo('H', h);
        // The 400 x 200 rectangle is centred on the origin, with its sides at -200 and 200.
        // Centred text starts at half its width left of zero; right-aligned text starts its full
        // width before the right side.
        const float left = r.h < 0 ? -200 : r.h == 0 ? -w / 2 : 200 - w;
        EXPECT_NEAR(minX - float(h.minX), left, 1e-3f);
        // The same idea vertically, giving the top of the text block. The baseline lies one ascent
        // below it.
        const float top = r.v > 0 ? 100 : r.v == 0 ? hgt / 2 : -100 + hgt;
        const float baseline = top - float(font->ascent());
        EXPECT_NEAR(v[0].y - float(h.minY), baseline, 1e-3f);
    }
}

TEST_F(RichTextFixture, WrappingAndPreferredSize) {
    RichText* t = label("one two three four");
    t->rectSize = {10000, 100};
    // Measured in a very wide rectangle, so that the height taken next is that of a single line:
    // preferred height follows wrapping, preferred width does not.
    const float oneLine = t->preferredWidth();
    const float lineH = t->preferredHeight();
    t->rectSize = {oneLine * 0.6f, 100};
    t->forceMeshUpdate();
    EXPECT_EQ(t->textInfo().lineCount, 2);
    EXPECT_NEAR(t->preferredHeight(), 2 * lineH, 1e-3f);
    EXPECT_NEAR(t->preferredWidth(), oneLine, 1e-3f);  // preferred width ignores wrapping
    EXPECT_EQ(t->layout().lines().size(), 2u) << "measuring keeps the placed lines";
    // "three four" makes the second line, "three" at the left edge; the space broken at is hidden.
    const auto& info = t->textInfo();
    // Index 8 is the t of "three", after "one", "two" and the two spaces at 3 and 7. The break
    // falls at the second space, which keeps its record but is not drawn.
    const auto& f = info.characterInfo[8];
    ASSERT_EQ(f.character, uint32_t('t'));
    EXPECT_FALSE(info.characterInfo[7].isVisible);
    CharacterInfo ci;
    font->getCharacterInfo('t', ci);
    EXPECT_NEAR(info.meshInfo[0].vertices[size_t(f.vertexIndex)].x - float(ci.minX), -t->rectSize.x / 2, 1e-3f);
    t->enableWordWrapping = false;
    t->forceMeshUpdate();
    EXPECT_EQ(t->textInfo().lineCount, 1);
}

TEST_F(RichTextFixture, EditedBuffersPushBackAndTextChangedFires) {
    std::vector<RichText*> changed;
    // The listener is registered for labels in general, not for one, and captures a local vector
    // by reference. It has to be removed before this test returns.
    const int id = RichText::addTextChangedListener([&](RichText* r) { changed.push_back(r); });
    RichText* t = label("abc");
    world.runFrame();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], t);
    TextMeshInfo& mi = t->textInfo().meshInfo[0];
    const int first = t->textInfo().characterInfo[1].vertexIndex;
    // Recolours the four corners of the b. The edit stays in the textInfo arrays until
    // updateVertexData copies them to the mesh, where 255 becomes 1.0.
    for (int q = 0; q < 4; ++q) mi.colors32[size_t(first + q)] = {0, 255, 0, 255};
    t->updateVertexData();
    EXPECT_EQ(mi.mesh->colors[size_t(first)], glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(mi.mesh->colors[0], glm::vec4(1, 1, 1, 1));

    mi.resizeMeshInfo(40);
    EXPECT_EQ(mi.vertices.size(), 40u);
    // Three characters use vertices 0 to 11, so 30 lies in the spare part. Clearing must zero it
    // and leave the used vertices as they are.
    mi.vertices[30] = {5, 5, 5};
    mi.clearUnusedVertices();
    EXPECT_EQ(mi.vertices[30], glm::vec3(0));
    EXPECT_NE(mi.vertices[0], glm::vec3(0));

    world.runFrame();  // unchanged: no regeneration, no event
    EXPECT_EQ(changed.size(), 1u);
    t->text = "abcd";
    world.runFrame();
    EXPECT_EQ(changed.size(), 2u);
    RichText::removeTextChangedListener(id);
    t->text = "x";
    world.runFrame();
    EXPECT_EQ(changed.size(), 2u);

    RichText* big = label(std::string(100000, 'y'));
    big->enableWordWrapping = false;
    big->forceMeshUpdate();
    EXPECT_EQ(big->textInfo().meshInfo[0].vertexCount, 400000);
    // The buffers may keep some spare room, but less than the needed size over again.
    EXPECT_LT(big->textInfo().meshInfo[0].vertices.capacity(), 2 * 400000u);
}

// Another label grows the shared atlas: a label whose text stayed is rebuilt before it is drawn
// and on the next frame, so its UVs never point into the atlas as it was.
TEST_F(RichTextFixture, AtlasGrowthRebuildsLabelsWhoseTextStayed) {
    // Replaced before the labels are made, because label() hands over the font the fixture holds
    // at that moment.
    font = demoFont(64);  // few glyphs fill its first atlas
    RichText* drawn = label("AV");
    RichText* updated = label("AV");
    world.runFrame();
    const uint64_t version = font->atlasVersion();
    std::string many;
    for (char c = '!'; c <= '~'; ++c) many += c;
    label(many + "\u00e9\u00e8\u00ea\u00eb\u00e0\u00e2\u00f4\u00fb\u00e7\u00df\u00f8\u00e6")->forceMeshUpdate();
    ASSERT_NE(font->atlasVersion(), version) << "the atlas did not grow: the case shows nothing";
    CharacterInfo v;
    font->getCharacterInfo('V', v);
    // Looks at both copies of the UVs, the textInfo array and the mesh, at two opposite corners of
    // the V. A rebuild that refreshed one copy alone would fail.
    const auto current = [&](RichText* t) {
        const auto& mi = t->textInfo().meshInfo[0];
        return mi.uvs0[4] == v.uvBottomLeft && mi.mesh->uv[6] == v.uvTopRight;
    };
    // No frame runs between the growth and this call, so the refresh alone must rebuild this
    // label, while the other one still shows the old UVs.
    drawn->refreshIfAtlasChanged();
    EXPECT_TRUE(current(drawn));
    EXPECT_FALSE(current(updated)) << "nothing rebuilt it yet";
    world.runFrame();
    EXPECT_TRUE(current(updated));
}

}  // namespace
