// Fonts: glyph boxes and advances against FreeType's own metrics, the growing atlas and its
// version, glyphs looked up without rasterising, missing glyphs, bad font files and the font
// asset.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/io/AssetTypes.h"
#include "engine/io/TextAsset.h"
#include "engine/text/Font.h"

namespace {

using namespace engine;

// Checks Font against FreeType's own numbers for the same file, then its atlas growth, its
// failures, loading through AssetTypes and UTF-8 decoding. The expected metrics are computed from
// a second FreeType face opened on the same bytes, so no glyph sizes are written into the tests.
const std::string kFontPath = std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Font, GlyphBoxesAndAdvancesMatchFreeTypeAtTwoSizes) {
    const std::string bytes = readFile(kFontPath);
    // An unreadable file gives an empty string, so this stops the test before FreeType is given no
    // data.
    ASSERT_FALSE(bytes.empty());
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    // FreeType does not copy the buffer, so bytes must outlive the face.
    ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0, &face), 0);
    for (int size : {16, 48}) {
        SCOPED_TRACE(size);
        std::string error;
        auto font = Font::Load("DejaVuSans", bytes, size, FontStyle::Normal, &error);
        ASSERT_TRUE(font) << error;
        // A width of 0 means the same as the height.
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        // FreeType metrics are in 64ths of a pixel, and adding 32 before the shift rounds to
        // nearest: 1000 is 15.625 pixels and (1000 + 32) >> 6 gives 16.
        EXPECT_EQ(font->lineHeight(), int((face->size->metrics.height + 32) >> 6));
        for (uint32_t cp : {U'A', U'g', U'j', U'W', U'0', U'é', U' '}) {
            SCOPED_TRACE(cp);
            ASSERT_EQ(FT_Load_Char(face, cp, FT_LOAD_RENDER), 0);
            // The slot is reused by the next load, so its values are compared within this pass.
            const FT_GlyphSlot g = face->glyph;
            CharacterInfo info;
            ASSERT_TRUE(font->getCharacterInfo(cp, info));
            EXPECT_EQ(info.advance, int((g->advance.x + 32) >> 6));
            EXPECT_EQ(info.minX, g->bitmap_left);
            EXPECT_EQ(info.maxX, g->bitmap_left + int(g->bitmap.width));
            EXPECT_EQ(info.maxY, g->bitmap_top);
            // Y counts upwards from the baseline: a top of 9 with 13 rows gives -4, below the
            // baseline as for g and j.
            EXPECT_EQ(info.minY, g->bitmap_top - int(g->bitmap.rows));
            EXPECT_EQ(info.size, size);
            // The UV box covers exactly the bitmap's pixels in the atlas.
            EXPECT_NEAR((info.uvTopRight.x - info.uvTopLeft.x) * float(font->atlasWidth()), float(g->bitmap.width), 1e-3f);
            // V grows upwards, so top minus bottom is positive; a space has no bitmap and both
            // sides are 0.
            EXPECT_NEAR((info.uvTopLeft.y - info.uvBottomLeft.y) * float(font->atlasHeight()), float(g->bitmap.rows), 1e-3f);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

TEST(Font, AtlasGrowsAndKeepsEarlierGlyphs) {
    auto font = Font::Load("DejaVuSans", readFile(kFontPath), 64);
    ASSERT_TRUE(font);
    CharacterInfo a, found;
    EXPECT_FALSE(font->findCharacterInfo(U'A', found)) << "not asked for yet";
    font->getCharacterInfo(U'A', a);
    ASSERT_TRUE(font->findCharacterInfo(U'A', found));
    EXPECT_EQ(found.uvTopLeft, a.uvTopLeft);
    EXPECT_FALSE(font->findCharacterInfo(0x4E2D, found)) << "a glyph the face lacks";
    const int w0 = font->atlasWidth(), h0 = font->atlasHeight();
    // A glyph that fits moves no UV: the version stays.
    const uint64_t version = font->atlasVersion();
    font->requestCharacters("B");
    EXPECT_EQ(font->atlasVersion(), version);
    // Every Latin-1 and Greek glyph at 64 px does not fit 256x256.
    std::string many;
    for (char32_t c = 0x21; c < 0x3C9; ++c) {
        if (c < 0x80) many += char(c);
        else if (c < 0x800) many += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    }
    font->requestCharacters(many);
    EXPECT_GT(font->atlasWidth() * font->atlasHeight(), w0 * h0);
    EXPECT_NE(font->atlasVersion(), version) << "growing moved every UV";
    CharacterInfo again;
    font->getCharacterInfo(U'A', again);
    ASSERT_TRUE(font->findCharacterInfo(U'A', found));
    EXPECT_EQ(found.uvTopLeft, again.uvTopLeft);
    // Same pixels, UVs rescaled to the bigger atlas.
    EXPECT_NEAR(again.uvTopLeft.x * float(font->atlasWidth()), a.uvTopLeft.x * float(w0), 1e-3f);
    EXPECT_NEAR((1 - again.uvTopLeft.y) * float(font->atlasHeight()), (1 - a.uvTopLeft.y) * float(h0), 1e-3f);
    const auto& tex = font->texture();
    EXPECT_EQ(tex->width(), font->atlasWidth());
    EXPECT_EQ(font->material()->mainTexture(), tex.get());
    // Coverage lands in alpha: some pixel of the atlas is inked.
    bool inked = false;
    for (size_t i = 3; i < tex->pixels().size() && !inked; i += 4) inked = tex->pixels()[i] > 128;
    EXPECT_TRUE(inked);
}

// Glyphs added to an atlas that has room are written into the same texture, only their block
// marked as changed; the texture is the one a fresh atlas of the same glyphs would have.
TEST(Font, NewGlyphsEditTheAtlasTextureInPlace) {
    auto font = Font::Load("DejaVuSans", readFile(kFontPath), 32);
    ASSERT_TRUE(font);
    font->requestCharacters("A");
    const std::shared_ptr<Texture> tex = font->texture();
    const std::vector<uint8_t> before = tex->pixels();
    const uint64_t v = tex->editVersion();
    font->requestCharacters("Bg");
    EXPECT_EQ(font->texture(), tex);
    EXPECT_EQ(font->material()->mainTexture(), tex.get());
    EXPECT_EQ(tex->editVersion(), v + 1);
    EXPECT_EQ(font->texture()->editVersion(), v + 1) << "nothing new: no edit";
    const auto [x, y, w, h] = tex->changedSince(v);
    CharacterInfo b, g;
    font->findCharacterInfo(U'B', b);
    font->findCharacterInfo(U'g', g);
    // The block holds both new glyphs (UVs: x from the left, y from the bottom).
    const float W = float(tex->width()), H = float(tex->height());
    for (const CharacterInfo* c : {&b, &g}) {
        EXPECT_LE(float(x), c->uvTopLeft.x * W + 1e-3f);
        EXPECT_GE(float(x + w), c->uvTopRight.x * W - 1e-3f);
        EXPECT_LE(float(y), (1 - c->uvTopLeft.y) * H + 1e-3f);
        EXPECT_GE(float(y + h), (1 - c->uvBottomLeft.y) * H - 1e-3f);
    }
    for (int py = 0; py < tex->height(); ++py)
        for (int px = 0; px < tex->width(); ++px) {
            if (px >= x && px < x + w && py >= y && py < y + h) continue;
            const size_t i = (size_t(py) * size_t(tex->width()) + size_t(px)) * 4 + 3;
            ASSERT_EQ(tex->pixels()[i], before[i]) << px << "," << py;
        }
    auto fresh = Font::Load("DejaVuSans", readFile(kFontPath), 32);
    fresh->requestCharacters("A");
    fresh->requestCharacters("Bg");
    EXPECT_EQ(fresh->texture()->pixels(), tex->pixels());
    // More edits than are remembered: the whole image counts as changed.
    for (char c = 'a'; c < 'a' + 20; ++c) {
        font->requestCharacters(std::string(1, c));
        font->texture();
    }
    EXPECT_EQ(tex->changedSince(v), (std::array<int, 4>{0, 0, tex->width(), tex->height()}));
}

TEST(Font, MissingGlyphsBadFilesAndTheAsset) {
    auto font = Font::Load("DejaVuSans", readFile(kFontPath), 20);
    ASSERT_TRUE(font);
    CharacterInfo info;
    EXPECT_FALSE(font->getCharacterInfo(0x4E2D, info));  // a CJK ideograph this face lacks
    EXPECT_TRUE(info.missing);
    EXPECT_GT(info.maxX - info.minX, 0);  // drawn as the face's missing-glyph box

    std::string error;
    EXPECT_FALSE(Font::Load("broken.ttf", "not a font", 20, FontStyle::Normal, &error));
    EXPECT_NE(error.find("broken.ttf"), std::string::npos);
    // A size of 0 is refused even though the font file is good.
    EXPECT_FALSE(Font::Load("zero", readFile(kFontPath), 0, FontStyle::Normal, &error));

    // Stands in for a bundle that knows two exact paths and reports an error for others.
    struct Files : AssetResolver {
        std::string bytes;
        std::shared_ptr<Object> resolveAsset(std::string_view path, const ClassInfo*, std::string* e) override {
            if (path == "DejaVuSans.ttf" || path == "assets/fonts/Beside.ttf")
                return std::make_shared<TextAsset>(std::string(path), bytes);
            if (e) *e = "not in the bundle";
            return nullptr;
        }
    } files;
    files.bytes = readFile(kFontPath);
    AssetSource src{"dejavusans.font.json", R"({"file": "DejaVuSans.ttf", "size": 24, "style": "Bold"})", &files};
    // The type is chosen from the asset's name alone, before its JSON is read.
    EXPECT_EQ(&AssetTypes::typeOfPath(src.name), &Font::staticClass());
    auto loaded = std::dynamic_pointer_cast<Font>(AssetTypes::load(Font::staticClass(), src, &error));
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->fontSize(), 24);
    EXPECT_EQ(loaded->style(), FontStyle::Bold);

    // In a folder: the file is found beside the font asset.
    AssetSource beside{"assets/fonts/dejavusans.font.json", R"({"file": "Beside.ttf"})", &files};
    // The resolver does not know the bare name "Beside.ttf", so this load succeeds only if the
    // asset's own folder is put in front.
    EXPECT_TRUE(AssetTypes::load(Font::staticClass(), beside, &error)) << error;

    AssetSource missing{"gone.font.json", R"({"file": "Gone.ttf"})", &files};
    EXPECT_FALSE(AssetTypes::load(Font::staticClass(), missing, &error));
    // The message must name both the missing font file and the asset that asked for it.
    EXPECT_NE(error.find("Gone.ttf"), std::string::npos);
    EXPECT_NE(error.find("gone.font.json"), std::string::npos);
}

TEST(Font, Utf8Decoding) {
    struct Row {
        std::string text;
        std::vector<uint32_t> points;
    };
    // The second row mixes lengths: two bytes for 0xE9, three for 0x4E2D and four for 0x1F3B0.
    // Broken input gives 0xFFFD and decoding carries on.
    const Row rows[] = {
        {"Az", {'A', 'z'}},
        {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xB0", {0xE9, 0x4E2D, 0x1F3B0}},
        {"\xC3", {0xFFFD}},            // cut short
        {"\xE4\x41", {0xFFFD, 'A'}},   // bad continuation: the next byte starts afresh
        {"\xFF" "b", {0xFFFD, 'b'}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        std::vector<uint32_t> got;
        // nextCodePoint moves i itself, so it must consume at least one byte even on bad input or
        // the loop would not end.
        for (size_t i = 0; i < r.text.size();) got.push_back(Font::nextCodePoint(r.text, i));
        EXPECT_EQ(got, r.points);
    }
}

}  // namespace
