// The one text layout of every label kind: tags read into per-character runs, shaped, broken
// into lines and placed in a rectangle. Its output is plain data per character (where its quad
// is, its UVs, colour, line and advance), which each label kind writes into its own buffers.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Value.h"
#include "engine/text/Font.h"
#include "engine/text/TextSpriteSheet.h"

namespace engine {

// One 16-bit code unit of the text, laid out. A character beyond U+FFFF is two: its high
// surrogate (with the quad) and its low surrogate (no quad, no advance).
struct TextCharacter {
    uint32_t character = 0;  // the code unit
    uint32_t codePoint = 0;  // the whole character, shaped and drawn
    int material = 0;        // 0 the font's, 1 the sprite sheet's
    int line = 0;
    int quad = -1;           // among the visible characters of its material, in text order; -1 none
    bool visible = false;    // has a quad
    bool space = false;      // a break opportunity (space, tab, newline)
    bool newline = false;
    bool trail = false;      // the low surrogate of the character before it
    bool runBreak = false;   // a <size> or <sprite> tag came before it: a new shaping run
    glm::vec2 origin{0};     // the pen on the baseline, in layout units, once placed
    float advance = 0;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // the quad around the origin
    glm::vec2 uv[4]{};       // bottom-left, top-left, top-right, bottom-right
    glm::u8vec4 color{255};
    float scale = 1;         // layout units per pixel of the font
    float lineHeight = 0, ascent = 0, descent = 0;  // of the font at its size (a sprite's ascent is its height)

    // Corner k of the quad (bottom-left, top-left, top-right, bottom-right), as uv[k].
    glm::vec2 corner(int k) const {
        return origin + glm::vec2(k == 0 || k == 1 ? x0 : x1, k == 0 || k == 3 ? y0 : y1);
    }
};

struct TextLine {
    int first = 0, end = 0;  // its characters; the space or newline it broke at belongs to none
    float width = 0;         // up to the farthest advance or ink of a character that is not a space
    float ascent = 0, descent = 0, height = 0;
    float x = 0, baseline = 0;  // once placed
};

struct TextLayoutSettings {
    float fontSize = 0;           // layout units per em; <size> tags change it
    glm::u8vec4 color{255};       // of characters outside <color> tags
    bool richText = true;         // tags are read; otherwise every character is text
    bool styleTags = false;       // <b> and <i> are taken (and change nothing: the label's font decides)
    bool spriteTags = false;      // <sprite> tags are taken, from `sprites`
    float lineSpacing = 1;        // multiple of a line's height from one baseline to the next
};

class TextLayout {
public:
    // What a read found wrong, for the label to report once.
    enum class SpriteProblem { None, NoSheet, NoTexture, NoSuchSprite };
    struct Problems {
        bool missingGlyphs = false;  // drawn as the font's missing-glyph box
        SpriteProblem sprite = SpriteProblem::None;
        std::string_view spriteTag;  // the first sprite tag kept as text (a view into the text read)
    };

    // Reads `text` into characters: tags, shaping (kept while text, font and sheet stay the
    // same), glyph boxes and UVs (read again when the font's atlas changed). Positions come
    // with place().
    void read(const std::string& text, const std::shared_ptr<Font>& font,
              const std::shared_ptr<TextSpriteSheet>& sprites, const TextLayoutSettings& settings);
    // Lines at hard breaks and, with a positive `wrapWidth`, before the word (or, in a word
    // longer than the line, the character) that would cross it. The block's size.
    glm::vec2 breakLines(float wrapWidth);
    // The block's size as breakLines would give it, without touching the lines.
    glm::vec2 measure(float wrapWidth) const;
    // Places the lines in `rect` (y up): `column` 0 left, 1 centre, 2 right; `row` 0 top,
    // 1 middle, 2 bottom. Numbers each material's visible characters.
    void place(const Rect& rect, int column, int row);

    const std::vector<TextCharacter>& characters() const { return chars_; }
    std::vector<TextCharacter>& characters() { return chars_; }
    const std::vector<TextLine>& lines() const { return lines_; }
    glm::vec2 size() const { return size_; }
    int quadCount(int material) const { return material == 0 || material == 1 ? quads_[material] : 0; }
    const Problems& problems() const { return problems_; }
    const Font* font() const { return font_.get(); }
    // Forgets every position, keeping the storage.
    void clear();

private:
    bool applyTag(std::string_view tag);
    void shapeRuns(const std::string& text);
    glm::vec2 walkLines(float wrapWidth, std::vector<TextLine>* out) const;
    TextLine closeLine(int first, int end) const;

    std::shared_ptr<Font> font_;
    std::shared_ptr<TextSpriteSheet> sheet_;
    TextLayoutSettings settings_;
    std::vector<TextCharacter> chars_;
    std::vector<TextLine> lines_;
    std::vector<glm::u8vec4> colorStack_;
    std::vector<float> sizeStack_;
    bool pendingBreak_ = false;
    Problems problems_;
    glm::vec2 size_{0};
    int quads_[2] = {0, 0};
    float blockHeight_ = 0;
    // The shaped runs of the last text, kept while text, font and sprite sheet stay the same
    // (shaping is at the font's own size, so size changes reuse them).
    std::vector<ShapedCharacter> shaped_;
    std::vector<CharacterInfo> glyphInfo_;  // of shaped_[i]'s glyph at the atlas version below
    uint64_t glyphInfoVersion_ = 0;
    bool shapedMissing_ = false;
    std::vector<uint32_t> runCodePoints_;
    std::string shapedText_;
    std::shared_ptr<Font> shapedFont_;
    std::shared_ptr<TextSpriteSheet> shapedSheet_;
    int shapedTags_ = -1;  // which tags were read
};

}  // namespace engine
