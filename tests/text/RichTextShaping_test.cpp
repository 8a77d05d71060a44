// Rich text shaped with kerning and without ligatures, Latin and CJK; the kept shaped runs;
// auto-size within the rectangle; shared and instance font materials with the clip rectangle.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/SceneObject.h"
#include "engine/text/RichText.h"

namespace {

using namespace engine;

// Lays out labels in real font faces and checks the resulting quads against the metrics the same
// face reports. The fixture's label() builds a label on the spot; a test then changes its public
// fields and calls forceMeshUpdate before it reads textInfo again. Pen positions are recovered
// from the first vertex of a character's quad. Labels share the fixture's Latin font, and with it
// one atlas and one material, so the cases about a growing atlas load the face again at a larger
// size.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The ASSERT macros need a function returning void, so a failed load is recorded with the loader's
// message and the null pointer still goes back to the caller.
std::shared_ptr<Font> loadFont(const std::string& path, const char* name, int size = 32) {
    std::string error;
    auto f = Font::Load(name, readFile(path), size, FontStyle::Normal, &error);
    EXPECT_TRUE(f) << error;
    return f;
}

const std::string kLatin = std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf";
// An absolute path on the host, outside the content folder. Where the font is not installed,
// readFile returns an empty string, and the tests that use the face do not skip themselves.
const std::string kCjk = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// The framework makes a new fixture for each test, so the world, the Latin atlas and the kept runs
// start empty. Both members exist before the constructor body makes the world current.
struct Shaping : ::testing::Test {
    Shaping() { world.makeCurrent(); }
    // A null font means the fixture's Latin face. The font size equals loadFont's default of 32,
    // so glyph metrics and vertex positions share one scale; the very wide rectangle with wrapping
    // off keeps the text on one line. A field changed after the return needs another
    // forceMeshUpdate.
    RichText* label(const std::string& text, std::shared_ptr<Font> f = nullptr) {
        auto* t = world.createObject("label")->addComponent<RichText>();
        t->font = f ? f : latin;
        t->isUI = true;
        t->fontSize = 32;
        t->rectSize = {4000, 400};
        t->enableWordWrapping = false;
        t->text = text;
        t->forceMeshUpdate();
        return t;
    }
    // Left edge of character i's quad minus its glyph's own left bearing: its pen position.
    static float pen(RichText* t, Font& f, size_t i) {
        const auto& info = t->textInfo();
        const auto& c = info.characterInfo[i];
        CharacterInfo ci;
        f.getCharacterInfo(c.character, ci);
        return info.meshInfo[size_t(c.materialReferenceIndex)].vertices[size_t(c.vertexIndex)].x - float(ci.minX);
    }
    World world;
    std::shared_ptr<Font> latin = loadFont(kLatin, "DejaVuSans");
};

TEST_F(Shaping, KerningMovesPairsAndLigaturesStayApart) {
    CharacterInfo a, t;
    latin->getCharacterInfo('A', a);
    latin->getCharacterInfo('T', t);
    struct Row {
        const char* text;
        int advanceOf;   // the first character's plain advance
        bool kerned;     // the pair sits closer than the plain advances
    };
    const Row rows[] = {{"AV", a.advance, true}, {"To", t.advance, true}, {"AH", a.advance, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        RichText* l = label(r.text);
        // Taking the difference of two pens cancels where alignment put the line, leaving the
        // first character's advance plus the pair's kerning.
        const float gap = pen(l, *latin, 1) - pen(l, *latin, 0);
        // Half a pixel of margin keeps a rounding difference from passing as kerning. "AH" is the
        // counter-case and must match the plain advance to a thousandth.
        if (r.kerned) EXPECT_LT(gap, float(r.advanceOf) - 0.5f);
        else EXPECT_NEAR(gap, float(r.advanceOf), 1e-3f);
    }
    // Synthetic bold widens the advances the shaper reports by what the emboldening adds.
    auto bold = Font::Load("DejaVuSans", readFile(kLatin), 32, FontStyle::Bold);
    ASSERT_TRUE(bold);
    CharacterInfo ba;
    bold->getCharacterInfo('A', ba);
    // Without a wider bold advance the comparison below would also pass for a shaper that ignores
    // the emboldening.
    ASSERT_GT(ba.advance, a.advance);
    RichText* b = label("AH", bold);
    EXPECT_NEAR(pen(b, *bold, 1) - pen(b, *bold, 0), float(ba.advance), 1.0f);

    // The face has an "fi" ligature: kept as two characters, each with its own quad.
    RichText* fi = label("fi ffl");
    const auto& info = fi->textInfo();
    ASSERT_EQ(info.characterCount, 6);
    // Six records but five quads, as the space at index 2 draws nothing: 5 * 4 = 20 vertices. A
    // ligature drawn as one glyph would give fewer. The loop below leaves out index 2 for the same
    // reason.
    EXPECT_EQ(info.meshInfo[0].vertexCount, 5 * 4);
    for (int i : {0, 1, 3, 4, 5}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(info.characterInfo[size_t(i)].isVisible);
    }
    EXPECT_GT(pen(fi, *latin, 1), pen(fi, *latin, 0));
}

TEST_F(Shaping, CjkTextThroughTheFallbackFace) {
    auto cjk = loadFont(kCjk, "DroidSansFallback");
    ASSERT_TRUE(cjk);
    // The capture covers the whole test: first to show that the CJK label reports nothing, later
    // to count the reports of the Latin one.
    LogCapture log;
    RichText* l = label("中文 。<size=200%>字</size>", cjk);
    const auto& info = l->textInfo();
    ASSERT_EQ(info.characterCount, 5);
    // The size tag leaves no record, so the five entries are the two ideographs, the space, the
    // full stop and the enlarged ideograph. Four of them are visible, which gives the 16 vertices
    // below.
    const uint32_t expect[] = {0x4E2D, 0x6587, ' ', 0x3002, 0x5B57};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(info.characterInfo[i].character, expect[i]);
        EXPECT_EQ(info.characterInfo[i].isVisible, i != 2);
    }
    EXPECT_EQ(info.meshInfo[0].vertexCount, 16);
    EXPECT_FALSE(log.containsSubstring("lacks"));
    CharacterInfo zh;
    ASSERT_TRUE(cjk->getCharacterInfo(0x4E2D, zh));
    EXPECT_NEAR(pen(l, *cjk, 1) - pen(l, *cjk, 0), float(zh.advance), 1e-3f);
    // Twice the size: twice the quad.
    const auto& v = info.meshInfo[0].vertices;
    // Corners 0 and 2 of a quad are opposite. The space has no quad, so the enlarged character,
    // fifth in the records, is the fourth quad and starts at vertex 12.
    const float small = v[2].x - v[0].x, big = v[14].x - v[12].x;
    CharacterInfo zi;
    cjk->getCharacterInfo(0x5B57, zi);
    EXPECT_NEAR(big, 2.0f * float(zi.maxX - zi.minX), 1e-3f);
    EXPECT_GT(small, 0);

    // The Latin face lacks them: missing-glyph boxes, reported once for the label.
    RichText* boxes = label("中文", latin);
    EXPECT_EQ(boxes->textInfo().meshInfo[0].vertexCount, 8);
    // The second build meets missing characters again, one of them in a new place, so a report
    // made per build or per character would push the count above one.
    boxes->text = "中文中";
    boxes->forceMeshUpdate();
    size_t reports = 0;
    for (const auto& line : log.texts()) reports += line.find("lacks some characters") != std::string::npos;
    EXPECT_EQ(reports, 1u);

    // Records are 16-bit code units: U+1F3B0 is a surrogate pair with one quad.
    RichText* astral = label("a\U0001F3B0b", latin);
    const auto& ai = astral->textInfo();
    ASSERT_EQ(ai.characterCount, 4);
    // The pair follows from 0x1F3B0 - 0x10000 = 0xF3B0: the upper bits give 0xD800 + 0x3C =
    // 0xD83C, the low ten bits 0xDC00 + 0x3B0 = 0xDFB0. The quad belongs to the first half; the
    // second is a hidden record.
    const uint32_t units[] = {'a', 0xD83C, 0xDFB0, 'b'};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ai.characterInfo[i].character, units[i]);
        EXPECT_EQ(ai.characterInfo[i].isVisible, i != 2);
    }
    EXPECT_EQ(ai.meshInfo[0].vertexCount, 12);
    // Fourth record but third quad, so its vertices start at 2 * 4 = 8: record index and quad
    // index part ways after a pair.
    EXPECT_EQ(ai.characterInfo[3].vertexIndex, 8);
}

TEST_F(Shaping, KeptRunsFollowTextFontAndSheetChanges) {
    auto cjk = loadFont(kCjk, "DroidSansFallback");
    auto sheet = std::make_shared<TextSpriteSheet>();
    sheet->texture = std::make_shared<Texture>(32, 32, std::vector<uint8_t>(32 * 32 * 4, 255));
    sheet->sprites = {{0, "coin", {0, 0, 32, 32}}};
    // One label taken through each step must match a fresh label of the same state.
    struct Step {
        const char* text;
        bool cjkFont, withSheet;
    };
    // The steps change the text at equal length, then the font alone, then bring in a sprite tag
    // with no sheet, then add the sheet alone, and last change text and font together. A kept run
    // that missed one of these inputs would show as a difference from the fresh label.
    const Step steps[] = {{"AVA", false, false}, {"VAV", false, false}, {"VAV", true, false},
                          {"A<sprite=0>V", true, false}, {"A<sprite=0>V", true, true}, {"AV", false, true}};
    RichText* reused = label("");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        reused->text = s.text;
        reused->font = s.cjkFont ? cjk : latin;
        reused->spriteAsset = s.withSheet ? sheet : nullptr;
        reused->forceMeshUpdate();
        // Built once with empty text, so it cannot carry a run from an earlier step.
        RichText* fresh = label("", s.cjkFont ? cjk : latin);
        fresh->spriteAsset = s.withSheet ? sheet : nullptr;
        fresh->text = s.text;
        fresh->forceMeshUpdate();
        ASSERT_EQ(reused->textInfo().characterCount, fresh->textInfo().characterCount);
        // Mesh 0 holds the glyphs and mesh 1 the sprites. Both are read on the steps without a
        // sheet too, so meshInfo must have two entries there as well. Equal vertex counts are
        // asserted first to keep the inner loop in range.
        for (int m = 0; m < 2; ++m) {
            const auto& a = reused->textInfo().meshInfo[size_t(m)];
            const auto& b = fresh->textInfo().meshInfo[size_t(m)];
            ASSERT_EQ(a.vertexCount, b.vertexCount);
            for (int k = 0; k < a.vertexCount; ++k) EXPECT_EQ(a.vertices[size_t(k)], b.vertices[size_t(k)]) << k;
        }
    }

    // Another label grows the shared atlas: the kept label's UVs follow on its next regeneration.
    auto font = loadFont(kLatin, "DejaVuSans", 64);
    RichText* kept = label("AV", font);
    const int w0 = font->atlasWidth(), h0 = font->atlasHeight();
    std::string many;
    // The 94 printable ASCII characters after the space, with 12 accented letters added below, are
    // enough at size 64 to outgrow the first atlas.
    for (char c = '!'; c <= '~'; ++c) many += c;
    label(many + "\u00e9\u00e8\u00ea\u00eb\u00e0\u00e2\u00f4\u00fb\u00e7\u00df\u00f8\u00e6", font);
    // If the atlas kept its size, the UV checks below would pass without proving anything.
    ASSERT_NE(font->atlasWidth() * font->atlasHeight(), w0 * h0);
    kept->forceMeshUpdate();
    CharacterInfo v;
    font->getCharacterInfo('V', v);
    const auto& mi = kept->textInfo().meshInfo[0];
    // Vertices 4 to 7 are the V, the second quad: 4 is its bottom left corner and 6 its top right.
    // The expected UVs were read after the growth, so stale ones cannot match.
    EXPECT_EQ(mi.uvs0[4], v.uvBottomLeft);
    EXPECT_EQ(mi.uvs0[6], v.uvTopRight);
}

TEST_F(Shaping, AutoSizePicksTheLargestSizeThatFits) {
    struct Row {
        const char* text;
        glm::vec2 rect;
        bool wrap;
        float min, max;
        // Max: the rectangle does not limit the text. Min: even the smallest size overflows and is
        // used all the same. Between: the rectangle decides.
        enum { Max, Min, Between } expect;
    };
    const Row rows[] = {
        {"Win", {400, 200}, false, 10, 40, Row::Max},
        {"A very long line of text that cannot fit", {60, 10}, false, 12, 40, Row::Min},
        {"Big win tonight", {300, 100}, false, 8, 200, Row::Between},
        {"one two three four five six", {200, 120}, true, 8, 200, Row::Between},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        RichText* t = label(r.text);
        t->rectSize = r.rect;
        t->enableWordWrapping = r.wrap;
        t->enableAutoSizing = true;
        t->fontSizeMin = r.min;
        t->fontSizeMax = r.max;
        t->forceMeshUpdate();
        // Auto-sizing writes the size it settled on back into fontSize, so it is saved before the
        // trial builds below overwrite it.
        const float chosen = t->fontSize;
        // Auto-sizing is off during the build, so the trial size is used as given. It is switched
        // on again without a rebuild, and layoutSize still describes the trial. The label is left
        // at the trial size.
        const auto fits = [&](float size) {
            t->enableAutoSizing = false;
            t->fontSize = size;
            t->forceMeshUpdate();
            t->enableAutoSizing = true;
            return t->layoutSize().x <= r.rect.x && t->layoutSize().y <= r.rect.y;
        };
        if (r.expect == Row::Max) EXPECT_EQ(chosen, r.max);
        if (r.expect == Row::Min) EXPECT_EQ(chosen, r.min);
        if (r.expect == Row::Between) {
            EXPECT_GT(chosen, r.min);
            EXPECT_LT(chosen, r.max);
            EXPECT_TRUE(fits(chosen));
            // Fixes the precision of the search: a size 0.05 larger must already overflow in width
            // or height.
            EXPECT_FALSE(fits(chosen + 0.05f));
        }
        // Built at the chosen size, and it does not flip on the next frame.
        t->fontSize = chosen;
        t->forceMeshUpdate();
        EXPECT_EQ(t->fontSize, chosen);
        const int lines = t->textInfo().lineCount;
        world.runFrame();
        EXPECT_EQ(t->fontSize, chosen);
        EXPECT_EQ(t->textInfo().lineCount, lines);
    }
}

TEST_F(Shaping, SharedAndInstanceFontMaterials) {
    RichText* a = label("abc");
    RichText* b = label("abc");
    const auto shared = latin->material();
    EXPECT_EQ(a->fontSharedMaterial(), shared);
    EXPECT_EQ(a->materials()[0], shared);
    EXPECT_TRUE(shared->hasProperty("_ClipRect"));
    EXPECT_EQ(shared->getVector("_ClipRect"), glm::vec4(-32767, -32767, 32767, 32767));
    EXPECT_TRUE(shared->shader()->declaresKeyword(RichText::kClipKeyword));

    // The instance: a copy named after the shared one, drawn by this label only.
    const auto inst = a->fontMaterial();
    ASSERT_TRUE(inst);
    EXPECT_NE(inst, shared);
    EXPECT_EQ(inst->name(), shared->name() + " (Instance)");
    EXPECT_EQ(a->fontMaterial(), inst);
    EXPECT_EQ(a->materials()[0], inst);
    EXPECT_EQ(b->materials()[0], shared);
    // Changes made through the instance must not reach the shared material, which label b still
    // draws with.
    inst->enableKeyword(RichText::kClipKeyword);
    inst->setVector("_ClipRect", {-10, -5, 10, 5});
    EXPECT_FALSE(shared->isKeywordEnabled(RichText::kClipKeyword));
    EXPECT_EQ(shared->getVector("_ClipRect"), glm::vec4(-32767, -32767, 32767, 32767));

    // The atlas grows: the instance follows the new texture on the next regeneration.
    std::string many;
    for (char c = '!'; c <= '~'; ++c) many += c;
    auto big = loadFont(kLatin, "DejaVuSans", 96);
    RichText* c = label("x", big);
    // The instance is taken while the atlas holds little more than "x", so it starts out with the
    // early texture. The same object must later point at the font's current one, its clip
    // rectangle untouched.
    const auto own = c->fontMaterial();
    c->text = many + many;
    c->forceMeshUpdate();
    EXPECT_EQ(own->mainTexture(), big->texture().get());
    EXPECT_EQ(own->getVector("_ClipRect"), glm::vec4(-32767, -32767, 32767, 32767));

    // A shared material set in the font's place; it drops the instance.
    auto custom = Material::Copy(*shared);
    custom->setName("Gold text");
    a->setFontSharedMaterial(custom);
    EXPECT_FALSE(a->hasInstanceMaterial());
    EXPECT_EQ(a->materials()[0], custom);
    EXPECT_EQ(a->fontMaterial()->name(), "Gold text (Instance)");
    // Null drops the instance that the fontMaterial call above made from the custom material, and
    // the label falls back to the custom one, not to the font's own.
    a->setFontMaterial(nullptr);
    EXPECT_EQ(a->materials()[0], custom);

    // A clip material from a source of its own: values and keywords copied, clip keyword on.
    auto source = Material::Copy(*shared);
    source->setName("Masked text");
    source->enableKeyword("GLOW_ON");
    source->setColor({1, 0.5f, 0, 1});
    // The clip copy becomes the label's own material, as the check on slot 0 shows, while the
    // source keeps its clip keyword off. Called without a source, it copies the label's shared
    // material, here "Gold text".
    const auto clip = a->makeClipMaterial(source);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Masked text (Instance)");
    EXPECT_TRUE(clip->isKeywordEnabled("GLOW_ON"));
    EXPECT_TRUE(clip->isKeywordEnabled(RichText::kClipKeyword));
    EXPECT_FALSE(source->isKeywordEnabled(RichText::kClipKeyword));
    EXPECT_EQ(clip->color(), glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(a->materials()[0], clip);
    EXPECT_EQ(a->makeClipMaterial()->name(), "Gold text (Instance)");

    a->rectSize = {300, 80};
    // The rectangle is centred on the origin: 300 x 80 runs from -150 to 150 and from -40 to 40.
    const Rect r = a->localRect();
    EXPECT_EQ(r.x, -150);
    EXPECT_EQ(r.yMax(), 40);
    // Outside the UI the local rectangle is a tenth of rectSize: 300 becomes 30.
    a->isUI = false;
    EXPECT_FLOAT_EQ(a->localRect().width, 30);
}

}  // namespace
