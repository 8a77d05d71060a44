// FreeType faces, HarfBuzz shaping, glyph rasterising and the shelf-packed glyph atlas; the
// font asset type.
#include "engine/text/Font.h"

#include <algorithm>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include <hb-ft.h>
#include <hb.h>

#include "engine/core/Log.h"
#include "engine/io/AssetTypes.h"
#include "engine/render/JsonFields.h"
#include "engine/io/TextAsset.h"

namespace engine {

// Turns font bytes into shaped runs and glyph bitmaps packed in one atlas, served as a texture and
// a material. Loading opens the face at one fixed size; after that a code point maps to a glyph
// index, and a glyph is rasterised and cached when its index is first needed. Shaping and the
// on-demand queries share that cache, so either can fill the atlas or enlarge it, which outdates
// coordinates handed out before. New glyphs reach the texture only when the texture or material is
// next asked for.
struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    hb_buffer_t* buffer = nullptr;  // reused run after run: shaping a cached size allocates nothing
    // Each handle is released before the one it rests on: the shaper holds the face, and the face
    // belongs to the library. The null checks cover a load that failed halfway.
    ~Face() {
        if (buffer) hb_buffer_destroy(buffer);
        if (shaper) hb_font_destroy(shaper);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

const ClassInfo& Font::staticClass() {
    static const ClassInfo& c = ClassBuilder<Font>("Font").done();
    return c;
}
SLOT_REGISTER(Font);

Font::Font() = default;
Font::~Font() = default;

// Returns null on failure, with the reason in `error` when the caller passed one. The half-built
// font is freed on the way out by its shared pointer.
std::shared_ptr<Font> Font::Load(std::string name, std::string bytes, int size, FontStyle style, std::string* error) {
    const std::string label = name;  // `name` moves into the font before the last checks
    auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (error) *error = "font \"" + label + "\": " + why;
        return nullptr;
    };
    if (size <= 0 || size > 1024) return fail("size " + std::to_string(size) + " is not in 1..1024");
    auto font = std::make_shared<Font>();
    // FreeType reads a memory face from this buffer without copying it, so the bytes move to their
    // final place before the face is opened and must stay unchanged while it lives.
    font->bytes_ = std::move(bytes);
    font->face_ = std::make_unique<Face>();
    Face& f = *font->face_;
    if (FT_Init_FreeType(&f.library) != 0) return fail("FreeType did not start");
    if (FT_New_Memory_Face(f.library, reinterpret_cast<const FT_Byte*>(font->bytes_.data()),
                           FT_Long(font->bytes_.size()), 0, &f.face) != 0)
        return fail("not a font file FreeType can read");
    if (FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(size)) != 0) return fail("the face has no size " + std::to_string(size));
    // Created after the pixel size is set, because the shaper takes its scale from the face at
    // this point. It holds its own reference to the face, which the destructor gives back
    // separately.
    f.shaper = hb_ft_font_create_referenced(f.face);
    // Advances as the rasteriser hints them, so shaped and unshaped text line up.
    hb_ft_font_set_load_flags(f.shaper, FT_LOAD_DEFAULT);
    f.buffer = hb_buffer_create();
    // HarfBuzz hands back an inert buffer rather than null when memory runs out, so a null test
    // would not catch it.
    if (!hb_buffer_allocation_successful(f.buffer)) return fail("no memory for the shaper");
    font->setName(std::move(name));
    font->size_ = size;
    font->style_ = style;
    const FT_Size_Metrics& m = f.face->size->metrics;
    // The face's box holds every glyph: one that cannot fit the atlas fails here, naming the
    // size, rather than on the first text that uses it.
    if (FT_IS_SCALABLE(f.face)) {
        // Font units times the scale give 64ths of a pixel, rounded up to whole pixels: a box 3000
        // units wide at a scale of 0.5 is 1500 / 64 = 23.4, so 24.
        const int64_t w = (int64_t(FT_MulFix(f.face->bbox.xMax - f.face->bbox.xMin, m.x_scale)) + 63) / 64;
        const int64_t h = (int64_t(FT_MulFix(f.face->bbox.yMax - f.face->bbox.yMin, m.y_scale)) + 63) / 64;
        const int limit = atlasSide();
        // The 2 extra pixels are the border that place also insists on.
        if (w + 2 > limit || h + 2 > limit)
            return fail("at size " + std::to_string(size) + " its glyphs can be " + std::to_string(w) + "x" + std::to_string(h) +
                        " px, more than the glyph atlas holds (" + std::to_string(limit) + " px a side)");
    }
    // Adding 32 before the shift rounds 64ths to the nearest pixel: 1184 is 18.5 px and gives 19.
    font->lineHeight_ = int((m.height + 32) >> 6);
    font->ascent_ = int((m.ascender + 32) >> 6);
    // Descenders are normally negative and this division truncates toward zero, so 32 is
    // subtracted instead: -300 is -4.7 px and gives -5.
    font->descent_ = int((m.descender - 32) / 64);
    // The atlas must have its memory before the first rasterise call, which copies into it.
    font->atlas_.assign(size_t(font->atlasW_) * size_t(font->atlasH_), 0);
    // The face's own missing-glyph box (glyph 0), drawn for code points it lacks.
    font->hasMissing_ = font->rasterise(0, font->missingGlyph_);
    // Glyphs that fall back to this box are copies of it and carry the flag along, which is how
    // the queries tell them from real ones.
    font->missingGlyph_.missing = true;
    return font;
}

// Decodes one UTF-8 code point at `i` and moves `i` past it; `i` must be inside the string. Each
// path advances by at least one byte, so a loop over malformed text still ends.
uint32_t Font::nextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return uint8_t(s[k]); };
    const uint8_t b0 = byte(i);
    // The lead byte's high bits give the number of bytes that follow; -1 marks a stray
    // continuation byte or an invalid lead.
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the string gives U+FFFD for its lead byte alone, and the
    // bytes after it are decoded on their own.
    if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? b0 : 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits. For E2 82 AC that is 2, then 0x82, then 0x20AC,
    // the euro sign.
    uint32_t cp = extra == 0 ? b0 : b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = byte(i + size_t(k));
        if ((b & 0xC0) != 0x80) {
            // Stops at the offending byte without consuming it: E2 41 42 gives U+FFFD, then A and
            // B.
            i += size_t(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

// Fills in the glyph's metrics and copies its bitmap into the atlas, growing it when needed. False
// means it could not be loaded, rendered or fitted, and glyphByIndex then uses the missing box.
bool Font::rasterise(uint32_t glyphIndex, Glyph& out) {
    FT_Face face = face_->face;
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    // Kept from before the style is applied: the shaper measures the plain face, so shape has to
    // add whatever emboldening puts on the advance.
    const FT_Pos plainAdvance = slot->advance.x;
    if (style_ == FontStyle::Bold || style_ == FontStyle::BoldAndItalic) FT_GlyphSlot_Embolden(slot);
    if (style_ == FontStyle::Italic || style_ == FontStyle::BoldAndItalic) FT_GlyphSlot_Oblique(slot);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Measured before rendering: a glyph too big for the atlas is not drawn into memory first.
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // The box is in 64ths, and the 2 covers a partly filled pixel at either end: from -10 to
        // 650 is 660 / 64 = 10, plus 2 makes 12, matching pixels -1 to 10.
        const int64_t w = (int64_t(box.xMax) - box.xMin) / 64 + 2, h = (int64_t(box.yMax) - box.yMin) / 64 + 2;
        if (w + 2 > atlasSide() || h + 2 > atlasSide()) {
            Log::error("engine: font '" + name() + "' at size " + std::to_string(size_) + ": glyph " +
                       std::to_string(glyphIndex) + " is " + std::to_string(w) + "x" + std::to_string(h) +
                       " px, more than the glyph atlas holds (" + std::to_string(atlasSide()) + " px a side)");
            return false;
        }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = slot->bitmap;
    out.advance = int((slot->advance.x + 32) >> 6);
    out.styleExtra = int(slot->advance.x - plainAdvance);
    // Edges are in pixels from the pen position on the baseline, with y pointing up, so the bottom
    // is the top less the row count.
    out.minX = slot->bitmap_left;
    out.maxX = slot->bitmap_left + int(bm.width);
    out.maxY = slot->bitmap_top;
    out.minY = slot->bitmap_top - int(bm.rows);
    // A blank glyph such as a space succeeds with its advance alone and takes no atlas room.
    if (bm.width == 0 || bm.rows == 0) return true;
    // Tests the rendered bitmap itself, which also covers glyphs that are not outlines and skipped
    // the check above.
    if (int64_t(bm.width) + 2 > atlasSide() || int64_t(bm.rows) + 2 > atlasSide()) {
        Log::error("engine: font '" + name() + "' at size " + std::to_string(size_) + ": glyph " + std::to_string(glyphIndex) +
                   " is " + std::to_string(bm.width) + "x" + std::to_string(bm.rows) + " px, more than the glyph atlas holds (" +
                   std::to_string(atlasSide()) + " px a side)");
        return false;
    }
    int x = 0, y = 0;
    // Each growth enlarges one side, so this ends with a spot found or with both sides at the
    // limit.
    while (!place(int(bm.width), int(bm.rows), x, y))
        if (!grow()) {
            Log::error("engine: font '" + name() + "' at size " + std::to_string(size_) + ": the glyph atlas is full (" +
                       std::to_string(atlasW_) + "x" + std::to_string(atlasH_) + " px); glyph " + std::to_string(glyphIndex) +
                       " is drawn as missing");
            return false;
        }
    for (unsigned r = 0; r < bm.rows; ++r) {
        // Source rows are stepped by the pitch, since a bitmap row can be padded beyond its width.
        const uint8_t* src = bm.buffer + ptrdiff_t(r) * bm.pitch;
        std::memcpy(&atlas_[size_t(y + int(r)) * size_t(atlasW_) + size_t(x)], src, bm.width);
    }
    out.atlasX = x;
    out.atlasY = y;
    // The first glyph since the last upload starts the changed block and later ones widen it. The
    // right and bottom edges are exclusive.
    if (!dirty_) dirtyX0_ = x, dirtyY0_ = y, dirtyX1_ = x + int(bm.width), dirtyY1_ = y + int(bm.rows);
    dirtyX0_ = std::min(dirtyX0_, x), dirtyY0_ = std::min(dirtyY0_, y);
    dirtyX1_ = std::max(dirtyX1_, x + int(bm.width)), dirtyY1_ = std::max(dirtyY1_, y + int(bm.rows));
    dirty_ = true;
    return true;
}

// Finds a free spot and reserves it; false means the atlas must grow first. With a width of 256,
// the cursor at 200 and a glyph 60 wide, 261 is too far, so the next shelf starts below the
// tallest glyph of this one plus a pixel.
bool Font::place(int w, int h, int& x, int& y) {
    // Shelves: left to right with a pixel of gap, a new shelf below when a row is full.
    if (w + 2 > atlasW_) return false;
    if (shelfX_ + w + 1 > atlasW_) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > atlasH_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// The configured limit is held between 256 and the largest texture side, so a setting of 64 acts
// as 256.
int Font::atlasSide() { return std::clamp(atlasLimit, 256, Texture::maxSide); }

bool Font::grow() {
    // Height doubles first (rows stay where they are); width once height reaches it; neither
    // beyond the limit.
    const int limit = atlasSide();
    if (atlasW_ >= limit && atlasH_ >= limit) return false;
    ++atlasVersion_;  // every placed glyph's UVs are relative to the atlas size
    // A square atlas widens and a wide one gets taller: 256x256 becomes 512x256, then 512x512.
    // Once the width is at the limit, only the height is left to grow.
    if ((atlasH_ < atlasW_ || atlasW_ >= limit) && atlasH_ < limit) {
        atlasH_ = std::min(atlasH_ * 2, limit);
        // The row length is unchanged, so existing pixels keep their offsets and the new empty
        // rows follow them.
        atlas_.resize(size_t(atlasW_) * size_t(atlasH_), 0);
        return true;
    }
    const int newW = std::min(atlasW_ * 2, limit);
    // A new width changes where each row starts, so rows are copied one by one. Glyphs keep their
    // x and y, and only their share of the atlas changes.
    std::vector<uint8_t> wider(size_t(newW) * size_t(atlasH_), 0);
    for (int r = 0; r < atlasH_; ++r)
        std::memcpy(&wider[size_t(r) * size_t(newW)], &atlas_[size_t(r) * size_t(atlasW_)], size_t(atlasW_));
    atlas_ = std::move(wider);
    atlasW_ = newW;
    return true;
}

const Font::Glyph* Font::glyphByIndex(uint32_t index) {
    auto it = glyphs_.find(index);
    if (it != glyphs_.end()) return &it->second;
    Glyph g;
    // Index 0 and glyphs that fail are cached as copies of the missing box, so a failure is
    // neither retried nor logged again. If the face has no such box, nothing is cached and the
    // result is null.
    if (index == 0 || !rasterise(index, g)) {
        if (!hasMissing_) return nullptr;
        g = missingGlyph_;
    }
    return &glyphs_.emplace(index, g).first->second;
}

const Font::Glyph* Font::glyph(uint32_t cp) {
    auto it = indexOf_.find(cp);
    // Code points the face lacks are remembered too, as index 0.
    if (it == indexOf_.end()) it = indexOf_.emplace(cp, FT_Get_Char_Index(face_->face, cp)).first;
    return glyphByIndex(it->second);
}

// Asks the face directly and rasterises nothing, so it can be true for a glyph that later proves
// too big for the atlas.
bool Font::hasCharacter(uint32_t cp) const { return face_ && FT_Get_Char_Index(face_->face, cp) != 0; }

void Font::fill(CharacterInfo& out, uint32_t cp, const Glyph& g) const {
    out.index = cp;
    out.size = size_;
    out.style = style_;
    out.advance = g.advance;
    out.minX = g.minX;
    out.maxX = g.maxX;
    out.minY = g.minY;
    out.maxY = g.maxY;
    out.missing = g.missing;
    // Coordinates are fractions of the atlas as it is now; records filled before a growth have to
    // be fetched again.
    const float w = float(atlasW_), h = float(atlasH_);
    const float u0 = float(g.atlasX) / w, u1 = float(g.atlasX + g.maxX - g.minX) / w;
    // Texture rows run top to bottom; v runs bottom to top.
    const float vTop = 1.0f - float(g.atlasY) / h, vBottom = 1.0f - float(g.atlasY + g.maxY - g.minY) / h;
    out.uvBottomLeft = {u0, vBottom};
    out.uvBottomRight = {u1, vBottom};
    out.uvTopLeft = {u0, vTop};
    out.uvTopRight = {u1, vTop};
}

// Rasterises on demand. For a lacking character it returns false but still fills in the missing
// box's metrics, so the caller can draw that; the record is blank only when there is no box
// either.
bool Font::getCharacterInfo(uint32_t cp, CharacterInfo& out) {
    const Glyph* g = face_ ? glyph(cp) : nullptr;
    if (!g) {
        out = CharacterInfo{};
        out.index = cp;
        out.missing = true;
        return false;
    }
    fill(out, cp, *g);
    return !g->missing;
}

// Looks only in the caches, which keeps it const: a character not requested before is reported
// missing even if the face has it. Unlike getCharacterInfo, it blanks the record instead of giving
// the missing box.
bool Font::findCharacterInfo(uint32_t cp, CharacterInfo& out) const {
    const auto index = indexOf_.find(cp);
    const auto g = index == indexOf_.end() ? glyphs_.end() : glyphs_.find(index->second);
    if (g == glyphs_.end() || g->second.missing) {
        out = CharacterInfo{};
        out.index = cp;
        out.missing = true;
        return false;
    }
    fill(out, cp, g->second);
    return true;
}

bool Font::getGlyphInfo(uint32_t index, CharacterInfo& out) {
    const Glyph* g = face_ ? glyphByIndex(index) : nullptr;
    if (!g) {
        out = CharacterInfo{};
        out.missing = true;
        return false;
    }
    // No code point is known for a bare glyph index, so the record carries 0.
    fill(out, 0, *g);
    return !g->missing;
}

// Writes one record per input code point, so `out` needs room for `count` of them. Glyphs used
// here are rasterised as well, which can grow the atlas.
void Font::shape(const uint32_t* cps, size_t count, ShapedCharacter* out) {
    if (count == 0) return;
    if (!face_) {
        for (size_t i = 0; i < count; ++i) out[i] = ShapedCharacter{0, 0, 0, 0, false};
        return;
    }
    // Ligatures off: a script reads one record per character and finds its quad.
    static const hb_feature_t features[] = {
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('d', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('h', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    hb_buffer_t* buf = face_->buffer;
    hb_buffer_clear_contents(buf);
    // Keeps marks in clusters of their own instead of merging them with their base, so each
    // character can get its own record.
    hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
    // Cluster values become positions in `cps`, which is what lets the loop below use them to
    // index `out`.
    hb_buffer_add_codepoints(buf, cps, int(count), 0, int(count));
    hb_buffer_guess_segment_properties(buf);
    // Set after the guess, which would otherwise pick right to left for scripts written that way.
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);  // lines are laid out left to right
    hb_shape(face_->shaper, buf, features, sizeof features / sizeof features[0]);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
    // Characters that end up with no glyph of their own keep this blank record, with zero advance
    // and not drawn.
    for (size_t i = 0; i < count; ++i) out[i] = ShapedCharacter{0, 0, 0, 0, false};
    // The first glyph of a cluster is its character's; further glyphs only add their advance.
    for (unsigned k = 0; k < n; ++k) {
        const size_t c = std::min<size_t>(info[k].cluster, count - 1);
        ShapedCharacter& sc = out[c];
        // After shaping, the codepoint field holds a glyph index, not a character.
        const Glyph* g = glyphByIndex(info[k].codepoint);
        const float extra = g ? float(g->styleExtra) / 64.0f : 0.0f;
        // Positions are in 64ths of a pixel: an advance of 576 with a style extra of 64 adds 9 + 1
        // = 10 px.
        sc.advance += float(pos[k].x_advance) / 64.0f + extra;
        if (!sc.drawn) {
            sc.drawn = true;
            sc.glyph = info[k].codepoint;
            sc.xOffset = float(pos[k].x_offset) / 64.0f;
            sc.yOffset = float(pos[k].y_offset) / 64.0f;
        }
    }
}

// Loads the glyphs of a UTF-8 text ahead of use, so that findCharacterInfo can answer for them.
void Font::requestCharacters(std::string_view text) {
    if (!face_) return;
    for (size_t i = 0; i < text.size();) glyph(nextCodePoint(text, i));
}

const std::shared_ptr<Texture>& Font::texture() {
    // A growth changes the size, so the texture is made anew from the whole atlas, which takes in
    // pending glyphs too.
    if (!texture_ || texture_->width() != atlasW_ || texture_->height() != atlasH_) {
        std::vector<uint8_t> rgba(atlas_.size() * 4, 255);
        // Colour stays white and coverage goes into alpha, so a tint alone decides the text's
        // colour.
        for (size_t i = 0; i < atlas_.size(); ++i) rgba[i * 4 + 3] = atlas_[i];
        texture_ = std::make_shared<Texture>(atlasW_, atlasH_, std::move(rgba));
        texture_->setName(name() + " atlas");
        // The material still points at the texture just replaced.
        if (material_) material_->setMainTexture(texture_.get());
    } else if (dirty_) {
        // Only the block of the glyphs placed since: the rest of the atlas is as it was.
        const int w = dirtyX1_ - dirtyX0_, h = dirtyY1_ - dirtyY0_;
        uint8_t* dst = texture_->editRegion(dirtyX0_, dirtyY0_, w, h);
        const size_t stride = size_t(atlasW_) * 4;
        for (int r = 0; r < h; ++r) {
            const uint8_t* src = &atlas_[size_t(dirtyY0_ + r) * size_t(atlasW_) + size_t(dirtyX0_)];
            uint8_t* row = dst + size_t(r) * stride;
            // Only alpha is written, as the colour bytes have been 255 since the texture was made.
            for (int c = 0; c < w; ++c) row[size_t(c) * 4 + 3] = src[c];
        }
    }
    dirty_ = false;
    return texture_;
}

// Built on first use and shared by the materials of all fonts, so a change to it reaches every one
// of them.
const std::shared_ptr<Shader>& Font::defaultShader() {
    static const std::shared_ptr<Shader> shader = [] {
        auto s = std::make_shared<Shader>();
        s->setName("UI/Default");
        s->renderQueue = 3000;
        s->keywords = {"UI_CLIP_RECT"};
        s->properties.push_back({"_MainTex", PropertyKind::Texture, glm::vec4(0.0f), "white"});
        s->properties.push_back({"_Color", PropertyKind::Color, glm::vec4(1.0f), {}});
        s->properties.push_back({"_ClipRect", PropertyKind::Vector, glm::vec4(-32767, -32767, 32767, 32767), {}});
        return s;
    }();
    return shader;
}

const std::shared_ptr<Material>& Font::material() {
    if (!material_) {
        material_ = std::make_shared<Material>(defaultShader());
        material_->setName(name() + " material");
    }
    // Set on each call, because texture() uploads pending glyphs and may return a new object after
    // a growth.
    material_->setMainTexture(texture().get());
    return material_;
}

namespace {

// Names are matched case and all; an unknown one returns false and leaves `out` as it was.
bool styleFromName(std::string_view s, FontStyle& out) {
    if (s == "Normal") out = FontStyle::Normal;
    else if (s == "Bold") out = FontStyle::Bold;
    else if (s == "Italic") out = FontStyle::Italic;
    else if (s == "BoldAndItalic") out = FontStyle::BoldAndItalic;
    else return false;
    return true;
}

// Reads the font's JSON description, finds the font file it names and hands the bytes to Load.
// Size defaults to 16 and style to Normal, and the size's range is left for Load to check.
std::shared_ptr<Object> loadFontAsset(AssetSource& s, std::string* error) {
    json_fields::Reader r(s.name, "font", error);
    rapidjson::Document doc;
    if (!r.parse(doc, s.bytes)) return nullptr;
    std::string file, styleName = "Normal";
    int px = 16;
    if (!r.requireString(doc, "file", file) || !r.optionalInt(doc, "size", px) ||
        !r.optionalString(doc, "style", styleName))
        return nullptr;
    FontStyle style = FontStyle::Normal;
    if (!styleFromName(styleName, style)) return r.fail("style", "unknown style '" + styleName + "'"), nullptr;
    // The file is named whole or beside the font asset, like the references of render assets.
    std::string why;
    std::shared_ptr<TextAsset> bytes;
    if (s.resolver) {
        // An asset of another type casts to null and counts as not found.
        bytes = std::dynamic_pointer_cast<TextAsset>(s.resolver->resolveAsset(file, &TextAsset::staticClass(), &why));
        const auto slash = s.name.rfind('/');
        if (!bytes && slash != std::string::npos) {
            // Held apart from `why`, so the error reports the lookup by the name as written. For
            // fonts/body.font.json naming body.ttf, this second try is fonts/body.ttf.
            std::string besideWhy;
            bytes = std::dynamic_pointer_cast<TextAsset>(s.resolver->resolveAsset(
                s.name.substr(0, slash + 1) + file, &TextAsset::staticClass(), &besideWhy));
        }
    }
    if (!bytes) return r.fail("file", "no font file '" + file + "'" + (why.empty() ? "" : ": " + why)), nullptr;
    return Font::Load(s.name, bytes->text(), px, style, error);
}

}  // namespace

// Runs during static initialisation and ties the .font.json ending to the loader above.
static const AssetTypeRegistration fontAssets(Font::staticClass(), {".font.json"}, loadFontAsset);

}  // namespace engine
