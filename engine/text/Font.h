// A font at one pixel size and style, rasterised on demand by FreeType into a glyph atlas
// that grows as glyphs are asked for, and shaped by HarfBuzz (kerning, no ligatures). Asset:
// "<name>.font.json" {"file", "size", "style"} beside the TTF/OTF file it names.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/text/TextStyle.h"

namespace engine {

// One glyph at the font's size and style, in pixels with y up from the baseline.
struct CharacterInfo {
    uint32_t index = 0;  // the code point
    int size = 0;
    FontStyle style = FontStyle::Normal;
    int advance = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    glm::vec2 uvBottomLeft{0}, uvBottomRight{0}, uvTopLeft{0}, uvTopRight{0};
    bool missing = false;  // the font lacks it: this is its missing-glyph box
};

// One code point of a shaped run: the glyph drawn for it and where, in pixels at the font's
// size. A code point merged into the glyph of an earlier one is not drawn and has no advance.
struct ShapedCharacter {
    uint32_t glyph = 0;  // the face's glyph index (0: the missing-glyph box)
    float advance = 0, xOffset = 0, yOffset = 0;
    bool drawn = true;
};

class Font : public Object {
    SLOT_CLASS(Font)
public:
    Font();
    ~Font() override;

    // Reads a TTF/OTF file's bytes; none and `error` (naming the font) when FreeType refuses
    // them or the size is not positive.
    // The side, in pixels, the glyph atlas of any font grows to at most (clamped to
    // 256..Texture::maxSide): a setting, read when an atlas grows and when a font loads.
    static inline int atlasLimit = 4096;

    static std::shared_ptr<Font> Load(std::string name, std::string bytes, int size,
                                      FontStyle style = FontStyle::Normal, std::string* error = nullptr);

    int fontSize() const { return size_; }
    FontStyle style() const { return style_; }
    int lineHeight() const { return lineHeight_; }
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }  // negative below the baseline

    // Puts the glyphs of UTF-8 `text` in the atlas (only those not there yet).
    void requestCharacters(std::string_view text);
    // The glyph of a code point, rasterised on first use. False (and the missing-glyph box in
    // `out`) when the font lacks it.
    bool getCharacterInfo(uint32_t codePoint, CharacterInfo& out);
    bool hasCharacter(uint32_t codePoint) const;
    // The glyph of a code point only when it is in the atlas already: rasterises nothing, so
    // no UV of the atlas moves. False for a glyph not asked for yet or one the font lacks.
    bool findCharacterInfo(uint32_t codePoint, CharacterInfo& out) const;

    // Shapes one left-to-right run with kerning and without ligatures, so every code point
    // keeps a glyph of its own: writes `out[i]` for `codePoints[i]` (`out` as long as it).
    void shape(const uint32_t* codePoints, size_t count, ShapedCharacter* out);
    // A glyph by the face's glyph index, as a shaped run names it; false for the missing box.
    bool getGlyphInfo(uint32_t glyphIndex, CharacterInfo& out);

    // The atlas: white RGB, coverage in alpha. Glyphs added since last asked are written into it
    // in place (the GPU copy takes only their block); a grown atlas is a new texture.
    const std::shared_ptr<Texture>& texture();
    int atlasWidth() const { return atlasW_; }
    int atlasHeight() const { return atlasH_; }
    // Changes whenever the UVs of glyphs already placed change (the atlas grew): a mesh built
    // from this font's UVs is stale while its version differs.
    uint64_t atlasVersion() const { return atlasVersion_; }
    // Uses the atlas as "_MainTex"; its shader declares "_ClipRect" and the clip keyword.
    const std::shared_ptr<Material>& material();
    static const std::shared_ptr<Shader>& defaultShader();

    // Decodes one UTF-8 code point at `i`, advancing it; U+FFFD for a malformed sequence.
    static uint32_t nextCodePoint(std::string_view text, size_t& i);

private:
    struct Glyph {
        int advance = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
        int atlasX = 0, atlasY = 0;  // top-left of its bitmap in the atlas
        int styleExtra = 0;  // 26.6 advance the synthetic bold adds to the face's own
        bool missing = false;
    };
    const Glyph* glyph(uint32_t codePoint);
    const Glyph* glyphByIndex(uint32_t glyphIndex);
    bool rasterise(uint32_t glyphIndex, Glyph& out);
    bool place(int w, int h, int& x, int& y);
    bool grow();  // false when the atlas is at its limit
    static int atlasSide();
    void fill(CharacterInfo& out, uint32_t cp, const Glyph& g) const;

    struct Face;
    std::unique_ptr<Face> face_;
    std::string bytes_;  // FreeType reads the file's memory for the face's whole life
    int size_ = 0;
    FontStyle style_ = FontStyle::Normal;
    int lineHeight_ = 0, ascent_ = 0, descent_ = 0;
    std::unordered_map<uint32_t, Glyph> glyphs_;       // by glyph index
    std::unordered_map<uint32_t, uint32_t> indexOf_;   // code point -> glyph index
    Glyph missingGlyph_;
    bool hasMissing_ = false;
    std::vector<uint8_t> atlas_;  // coverage, atlasW_ * atlasH_
    int atlasW_ = 256, atlasH_ = 256;
    uint64_t atlasVersion_ = 1;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    bool dirty_ = true;
    int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;  // glyphs placed since texture()
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<Material> material_;
};

}  // namespace engine
