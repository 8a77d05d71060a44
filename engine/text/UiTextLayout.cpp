// UI text layout for the drawing backend: tags, wrapping, lines and the label's anchor.
#include "engine/text/UiTextLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/ui/Text.h"

namespace engine {

namespace {

// Turns a label's string into textured quads in three passes. The first strips rich-text tags and
// records scaled glyphs, the second cuts them into lines that fit the rect, and the third places
// the lines by anchor, with y growing upward. glyphs_ and lines_ carry the results between passes,
// and colors_ and sizes_ act as stacks for nested tags.
bool hexColor(std::string_view s, glm::vec4& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Alpha starts at 1, so the seven-character form is opaque: #ff8000 gives about 1, 0.5, 0 and
    // 1.
    float parts[4] = {1, 1, 1, 1};
    for (size_t k = 0; k * 2 + 1 < s.size(); ++k) {
        unsigned v = 0;
        const char* b = s.data() + 1 + k * 2;
        auto [p, ec] = std::from_chars(b, b + 2, v, 16);
        if (ec != std::errc() || p != b + 2) return false;
        parts[k] = float(v) / 255.0f;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

}  // namespace

void UiTextLayout::build(const Text& text, Font& font, const Rect& rect, TextQuads& out) {
    out.clear();
    glyphs_.clear();
    lines_.clear();
    if (text.text.empty() || font.fontSize() <= 0) return;
    font.requestCharacters(text.text);  // first, so every UV below is in the final atlas
    // A label of size 30 with a font of size 20 gets 1.5; a label size of zero or less keeps the
    // font's own size.
    const float base = text.fontSize > 0 ? float(text.fontSize) / float(font.fontSize()) : 1.0f;
    // The bottom entry of both stacks is the label's own setting, and pops stop there, so a stray
    // closing tag changes nothing.
    colors_.assign(1, text.color);
    sizes_.assign(1, base);
    const std::string_view s = text.text;
    CharacterInfo ci;
    for (size_t i = 0; i < s.size();) {
        if (text.supportRichText && s[i] == '<') {
            const size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = s.substr(i + 1, close - i - 1);
                bool known = tag == "b" || tag == "/b" || tag == "i" || tag == "/i";
                glm::vec4 c;
                float size = 0;
                if (tag == "/color" || tag == "/size") {
                    if (tag == "/color" && colors_.size() > 1) colors_.pop_back();
                    if (tag == "/size" && sizes_.size() > 1) sizes_.pop_back();
                    known = true;
                } else if (tag.starts_with("color=") && hexColor(tag.substr(6), c)) {
                    colors_.push_back(c);
                    known = true;
                } else if (tag.starts_with("size=")) {
                    const std::string_view n = tag.substr(5);
                    auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), size);
                    if (ec == std::errc() && p == n.data() + n.size() && std::isfinite(size) && size > 0) {
                        sizes_.push_back(size / float(font.fontSize()));
                        known = true;
                    }
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unrecognised tag falls through to here, which makes its '<' an ordinary glyph. The
        // call moves i past the character, as the loop has no step of its own.
        const uint32_t cp = Font::nextCodePoint(s, i);
        if (cp == '\r') continue;
        const float k = sizes_.back();
        Glyph g{cp, k, colors_.back(), 0, 0, 0, 0, 0, {}};
        // A line break stays in the list with no width or box, since the next pass splits on it
        // and may take the line height from it.
        if (cp != '\n') {
            font.getCharacterInfo(cp, ci);
            g.advance = float(ci.advance) * k;
            g.x0 = float(ci.minX) * k, g.x1 = float(ci.maxX) * k;
            g.y0 = float(ci.minY) * k, g.y1 = float(ci.maxY) * k;
            g.uv[0] = ci.uvBottomLeft, g.uv[1] = ci.uvTopLeft, g.uv[2] = ci.uvTopRight, g.uv[3] = ci.uvBottomRight;
        }
        glyphs_.push_back(g);
    }

    // Lines: hard breaks, then words that would cross the rect's right edge start a new one.
    const float limit = rect.width;
    auto close = [&](size_t first, size_t end) {
        Line l{first, end, 0, 0, 0};
        // Trailing spaces are left out of the width so that centred and right-aligned lines sit by
        // their visible text.
        size_t visibleEnd = end;
        while (visibleEnd > first && glyphs_[visibleEnd - 1].cp == ' ') --visibleEnd;
        float k = 0;
        for (size_t j = first; j < end; ++j) {
            if (j < visibleEnd) l.width += glyphs_[j].advance;
            k = std::max(k, glyphs_[j].scale);
        }
        // An empty line takes the scale of the break at its end, or the label's when the text ends
        // there.
        if (k == 0) k = first < glyphs_.size() ? glyphs_[first].scale : base;
        l.height = float(font.lineHeight()) * k;
        l.ascent = float(font.ascent()) * k;
        lines_.push_back(l);
    };
    size_t start = 0, lastSpace = SIZE_MAX;
    float pen = 0;
    for (size_t i = 0; i < glyphs_.size(); ++i) {
        const Glyph& g = glyphs_[i];
        if (g.cp == '\n') {
            close(start, i);
            start = i + 1, pen = 0, lastSpace = SIZE_MAX;
            continue;
        }
        if (g.cp == ' ') lastSpace = i;
        // i > start keeps at least one glyph on a line, so a rect narrower than a glyph still
        // makes progress.
        if (limit > 0 && g.cp != ' ' && i > start && pen + g.advance > limit) {
            if (lastSpace != SIZE_MAX && lastSpace >= start) {
                close(start, lastSpace);
                start = lastSpace + 1;
                pen = 0;
                // The part of the word already passed moves down too. With advances of 10 and a
                // limit of 45, "ab cd" breaks at d, and pen restarts at 10 for the c.
                for (size_t j = start; j < i; ++j) pen += glyphs_[j].advance;
            } else {
                close(start, i);
                start = i, pen = 0;
            }
            lastSpace = SIZE_MAX;
        }
        pen += g.advance;
    }
    close(start, glyphs_.size());

    const float spacing = text.lineSpacing;
    float blockH = 0;
    // Spacing stretches each line but the last: two lines of 20 at 1.5 make 50.
    for (size_t l = 0; l < lines_.size(); ++l) blockH += l + 1 < lines_.size() ? lines_[l].height * spacing : lines_[l].height;
    const int anchor = std::clamp(int(text.alignment), 0, 8);
    const int col = anchor % 3, row = anchor / 3;
    const float top = row == 0 ? rect.yMax() : row == 1 ? rect.y + rect.height * 0.5f + blockH * 0.5f : rect.y + blockH;
    float lineTop = top;
    for (const Line& l : lines_) {
        const float baseline = lineTop - l.ascent;
        float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - l.width) * 0.5f : rect.xMax() - l.width;
        for (size_t j = l.first; j < l.end; ++j) {
            const Glyph& g = glyphs_[j];
            // A glyph with an empty box gets no quad but still moves x on.
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                const uint32_t b = uint32_t(out.positions.size());
                out.positions.insert(out.positions.end(), {{x + g.x0, baseline + g.y0, 0},
                                                           {x + g.x0, baseline + g.y1, 0},
                                                           {x + g.x1, baseline + g.y1, 0},
                                                           {x + g.x1, baseline + g.y0, 0}});
                out.uvs.insert(out.uvs.end(), g.uv, g.uv + 4);
                out.colors.insert(out.colors.end(), 4, g.color);
                out.indices.insert(out.indices.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
            }
            x += g.advance;
        }
        lineTop -= l.height * spacing;
    }
}

}  // namespace engine
