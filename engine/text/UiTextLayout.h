// Glyph quads of a UI text label: lines split at '\n' and wrapped at word boundaries to the
// label's rect, aligned by its anchor, with the rich-text tags <b>, <i>, <color=#rrggbb[aa]>
// and <size=N> when the label allows them (malformed tags stay literal text).
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Value.h"
#include "engine/text/Font.h"

namespace engine {

class Text;

struct TextQuads {
    std::vector<glm::vec3> positions;  // four per glyph: bottom left, top left, top right, bottom right
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;
    void clear() {
        positions.clear();
        uvs.clear();
        colors.clear();
        indices.clear();
    }
};

// Storage is reused from one call to the next: a label laid out again allocates nothing.
class UiTextLayout {
public:
    // `rect` in the label's local units (pixels); the font's glyphs are scaled from its own
    // size to the label's. Colours are the label's colour unless a <color> tag says otherwise.
    void build(const Text& text, Font& font, const Rect& rect, TextQuads& out);

private:
    struct Glyph {
        uint32_t cp;
        float scale;
        glm::vec4 color;
        float advance;
        float x0, x1, y0, y1;  // box around the pen on the baseline, scaled
        glm::vec2 uv[4];
    };
    struct Line {
        size_t first, end;
        float width, height, ascent;
    };
    std::vector<Glyph> glyphs_;
    std::vector<Line> lines_;
    std::vector<glm::vec4> colors_;
    std::vector<float> sizes_;
};

}  // namespace engine
