// Reading tags into characters, shaping, line breaking and placement. Storage only grows and
// shaped runs are kept while the text stays, so laying out a text whose glyphs are in the atlas
// again allocates nothing.
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/TextMarkup.h"

namespace engine {

namespace {

// Turns tagged text into placed characters in three steps that must run in order: read() fills
// chars_, breakLines() cuts them into lines_ and sets size_, and place() gives origins and quad
// numbers from both. Tags leave no characters except sprites; they act through the colour and size
// stacks while the text is read. Shaped glyphs and their boxes sit in arrays indexed like chars_,
// so the results of an earlier read can be used again. measure() takes the same walk over the
// characters as breakLines() but stores nothing.
int tagMode(const TextLayoutSettings& s) {
    return !s.richText ? 0 : 1 | (s.styleTags ? 2 : 0) | (s.spriteTags ? 4 : 0);
}

// How far right of its pen a character reaches: its advance, or its ink when that goes further.
float reach(const TextCharacter& g) { return g.visible ? std::max(g.advance, g.x1) : g.advance; }

}  // namespace

// The shaped runs and the values they are matched by stay untouched: read() starts with this call
// and could otherwise never reuse them.
void TextLayout::clear() {
    chars_.clear();
    lines_.clear();
    size_ = glm::vec2(0);
    quads_[0] = quads_[1] = 0;
    problems_ = Problems{};
}

// False means the tag is not taken; read() then emits its '<' as an ordinary character and goes on
// right behind it.
bool TextLayout::applyTag(std::string_view text) {
    TextTag tag;
    if (!parseTextTag(text, tag)) return false;
    using Kind = TextTag::Kind;
    switch (tag.kind) {
        case Kind::EndColor:
            // The bottom entry is the label's own colour. Keeping it makes a stray closing tag
            // harmless and back() valid at any time.
            if (colorStack_.size() > 1) colorStack_.pop_back();
            return true;
        case Kind::EndSize:
            if (sizeStack_.size() > 1) sizeStack_.pop_back();
            pendingBreak_ = true;
            return true;
        case Kind::Color:
            colorStack_.push_back(tag.color);
            return true;
        case Kind::Size:
            // A percentage counts from the label's size, not the enclosing tag's: at fontSize 20,
            // 50% inside a size of 40 gives 10.
            sizeStack_.push_back(tag.percent ? settings_.fontSize * tag.size / 100.0f : tag.size);
            pendingBreak_ = true;
            return true;
        case Kind::Bold:
        case Kind::EndBold:
        case Kind::Italic:
        case Kind::EndItalic:
            // Without styleTags these stay visible as literal text.
            return settings_.styleTags;
        case Kind::SpriteId:
        case Kind::SpriteName:
            break;
    }
    if (!settings_.spriteTags) return false;
    const TextSpriteSheet* sheet = sheet_.get();
    const TextSpriteSheet::Sprite* sprite = nullptr;
    if (sheet) sprite = tag.kind == Kind::SpriteId ? sheet->find(tag.spriteId) : sheet->find(tag.spriteName);
    if (!sprite || !sheet->texture) {
        // Only the first failure is kept. Its tag is a view, so it must be used while the caller's
        // string still lives unchanged.
        if (problems_.sprite == SpriteProblem::None) {
            problems_.sprite = !sheet ? SpriteProblem::NoSheet : !sheet->texture ? SpriteProblem::NoTexture
                                                                                  : SpriteProblem::NoSuchSprite;
            problems_.spriteTag = text;
        }
        return false;
    }
    // The height is a divisor below.
    if (sprite->rect.height <= 0) return false;
    const Font& font = *font_;
    const float scale = sizeStack_.back() / float(font.fontSize());
    // A sprite stands on the baseline and is as tall as the font's ascent, its width following the
    // rect's shape: 64x32 at an ascent of 20 becomes 40x20.
    const float h = float(font.ascent()) * scale;
    const float w = h * sprite->rect.width / sprite->rect.height;
    const float tw = float(sheet->texture->width()), th = float(sheet->texture->height());
    const float u0 = sprite->rect.x / tw, u1 = sprite->rect.xMax() / tw;
    // The rect counts y from the top and v from the bottom: y 0 and height 64 in a texture 256
    // high give vTop 1 and vBottom 0.75.
    const float vTop = 1.0f - sprite->rect.y / th, vBottom = 1.0f - sprite->rect.yMax() / th;
    TextCharacter g{};
    // The mask keeps the unit within 0xE000 to 0xE7FF; ids accepted by TextSpriteSheet::Parse fit
    // without loss.
    g.character = 0xE000 + uint32_t(sprite->id & 0x7FF);  // a private-use code unit stands for it
    g.codePoint = g.character;
    g.material = 1;
    g.advance = w;
    g.x1 = w;
    g.y1 = h;
    g.uv[0] = {u0, vBottom};
    g.uv[1] = {u0, vTop};
    g.uv[2] = {u1, vTop};
    g.uv[3] = {u1, vBottom};
    // White leaves the sprite its own colours, while the alpha lets it fade with the text around
    // it.
    g.color = {255, 255, 255, colorStack_.back().a};
    g.lineHeight = float(font.lineHeight()) * scale;
    g.ascent = h;
    g.descent = float(font.descent()) * scale;
    g.scale = scale;
    g.visible = true;
    chars_.push_back(g);
    pendingBreak_ = true;
    return true;
}

void TextLayout::read(const std::string& text, const std::shared_ptr<Font>& font,
                      const std::shared_ptr<TextSpriteSheet>& sprites, const TextLayoutSettings& settings) {
    clear();
    font_ = font;
    sheet_ = sprites;
    settings_ = settings;
    // Leaves no characters, and walkLines() repeats the test, because both divide by the font's
    // size.
    if (!font_ || font_->fontSize() <= 0) return;
    const Font& f = *font_;
    colorStack_.assign(1, settings.color);
    sizeStack_.assign(1, settings.fontSize);
    pendingBreak_ = false;
    for (size_t i = 0; i < text.size();) {
        if (settings.richText && text[i] == '<') {
            const size_t end = text.find('>', i + 1);
            if (end != std::string::npos && applyTag(std::string_view(text).substr(i + 1, end - i - 1))) {
                i = end + 1;
                continue;
            }
        }
        const uint32_t cp = Font::nextCodePoint(text, i);
        const float scale = sizeStack_.back() / float(f.fontSize());
        TextCharacter g{};
        const bool astral = cp > 0xFFFF;
        // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D here, its lower ten bits
        // 0x200 give 0xDE00 below.
        g.character = astral ? 0xD800 + ((cp - 0x10000) >> 10) : cp;
        g.codePoint = cp;
        g.color = colorStack_.back();
        g.scale = scale;
        g.lineHeight = float(f.lineHeight()) * scale;
        g.ascent = float(f.ascent()) * scale;
        g.descent = float(f.descent()) * scale;
        g.newline = cp == '\n';
        g.space = cp == ' ' || cp == '\t' || g.newline;
        // Marks only the first character after the tag. Colour tags set no break, so a word that
        // changes colour is still shaped as one.
        g.runBreak = pendingBreak_;
        pendingBreak_ = false;
        chars_.push_back(g);
        if (astral) {
            g.character = 0xDC00 + ((cp - 0x10000) & 0x3FF);
            g.trail = true;
            chars_.push_back(g);
        }
    }
    shapeRuns(text);
    // Glyph boxes and UVs of the kept runs, looked up again only when the atlas changed.
    if (glyphInfoVersion_ != f.atlasVersion() || glyphInfo_.size() != shaped_.size()) {
        // Entries may hold old boxes where the loop skips a character; the loop that copies them
        // out skips the same ones, so they are never read.
        glyphInfo_.resize(shaped_.size());
        shapedMissing_ = false;
        for (size_t i = 0; i < chars_.size(); ++i) {
            const TextCharacter& g = chars_[i];
            if (g.material != 0 || g.newline || g.trail || g.codePoint == '\r' || !shaped_[i].drawn) continue;
            if (!font_->getGlyphInfo(shaped_[i].glyph, glyphInfo_[i])) shapedMissing_ = true;
        }
        glyphInfoVersion_ = f.atlasVersion();
    }
    // Taken from the kept flag because clear() has reset problems_ and the lookup may not have run
    // this time.
    problems_.missingGlyphs = shapedMissing_;
    for (size_t i = 0; i < chars_.size(); ++i) {
        TextCharacter& g = chars_[i];
        if (g.material != 0 || g.newline || g.trail || g.codePoint == '\r') continue;
        const ShapedCharacter& sc = shaped_[i];
        if (!sc.drawn) continue;  // merged into the glyph before it
        const CharacterInfo& ci = glyphInfo_[i];
        const float s = g.scale;
        // Shaping and boxes are in pixels of the font's own size: a font of 32 shown at 48 has
        // scale 1.5, so an advance of 10 becomes 15.
        g.advance = sc.advance * s;
        g.x0 = (float(ci.minX) + sc.xOffset) * s;
        g.x1 = (float(ci.maxX) + sc.xOffset) * s;
        g.y0 = (float(ci.minY) + sc.yOffset) * s;
        g.y1 = (float(ci.maxY) + sc.yOffset) * s;
        g.uv[0] = ci.uvBottomLeft;
        g.uv[1] = ci.uvTopLeft;
        g.uv[2] = ci.uvTopRight;
        g.uv[3] = ci.uvBottomRight;
        // A glyph with an empty box gets no quad but keeps its advance.
        g.visible = !g.space && ci.maxX > ci.minX && ci.maxY > ci.minY;
    }
}

// Fills shaped_ one entry per character. The font and sheet are held, not just compared by
// address, so a new object can't appear at an old one's address and pass for it. The character
// count is compared too, since a sheet edited in place can turn a sprite tag back into text.
void TextLayout::shapeRuns(const std::string& text) {
    const int mode = tagMode(settings_);
    if (shaped_.size() == chars_.size() && shapedFont_ == font_ && shapedSheet_ == sheet_ && shapedTags_ == mode &&
        shapedText_ == text)
        return;
    shaped_.assign(chars_.size(), ShapedCharacter{});
    // The kept boxes belong to the glyphs of the old runs.
    glyphInfoVersion_ = 0;
    // A carriage return is no glyph: it keeps no advance and breaks the run.
    const auto shapeable = [&](size_t k) {
        const TextCharacter& g = chars_[k];
        return g.material == 0 && !g.newline && !g.trail && g.codePoint != '\r';
    };
    for (size_t i = 0; i < chars_.size();) {
        if (!shapeable(i)) {
            ++i;
            continue;
        }
        size_t j = i;
        runCodePoints_.clear();
        // The first character is taken without testing its runBreak; a run right after a tag would
        // otherwise be empty and the loop would not move on.
        do runCodePoints_.push_back(chars_[j++].codePoint);
        while (j < chars_.size() && shapeable(j) && !chars_[j].runBreak);
        // Results go to consecutive entries from i, so a run must have no gaps; that is why a low
        // surrogate ends it.
        font_->shape(runCodePoints_.data(), runCodePoints_.size(), &shaped_[i]);
        i = j;
    }
    shapedText_ = text;
    shapedFont_ = font_;
    shapedSheet_ = sheet_;
    shapedTags_ = mode;
}

// Measures the characters from first up to, not including, end. Leading and inner spaces push
// later characters along and so count in the width, while trailing ones do not.
TextLine TextLayout::closeLine(int first, int end) const {
    TextLine line;
    line.first = first;
    line.end = end;
    float x = 0;
    for (int k = first; k < end; ++k) {
        const TextCharacter& g = chars_[size_t(k)];
        // Spaces and characters that take no room (a carriage return) do not widen it.
        if (!g.space && (g.visible || g.advance != 0)) line.width = std::max(line.width, x + reach(g));
        x += g.advance;
        line.ascent = std::max(line.ascent, g.ascent);
        // Descents lie below the baseline as negative numbers, so the lowest is the minimum.
        line.descent = std::min(line.descent, g.descent);
        line.height = std::max(line.height, g.lineHeight);
    }
    if (line.height == 0) {
        // An empty line is as tall as the size its own line break was written at.
        const bool ownBreak = size_t(end) < chars_.size() && chars_[size_t(end)].newline;
        // Without one, as for empty text, after a final newline or at a break on a leading space,
        // the label's own size counts.
        const float scale = ownBreak ? chars_[size_t(end)].scale : settings_.fontSize / float(font_->fontSize());
        line.height = float(font_->lineHeight()) * scale;
        line.ascent = float(font_->ascent()) * scale;
        line.descent = float(font_->descent()) * scale;
    }
    return line;
}

// Greedy breaking in one pass. With advances of 10 and a width of 50, "ab cdef" overflows at 'e'
// (50 + 10), so the line closes at the space and the pen restarts at 20 for "cd"; 'e' then fits.
glm::vec2 TextLayout::walkLines(float wrapWidth, std::vector<TextLine>* out) const {
    if (!font_ || font_->fontSize() <= 0) return glm::vec2(0);
    int first = 0;
    float pen = 0, width = 0, height = 0, lastHeight = 0;
    int lastSpace = -1, count = 0;
    const auto close = [&](int end, int next) {
        const TextLine line = closeLine(first, end);
        if (out) out->push_back(line);
        width = std::max(width, line.width);
        // Two lines of 20 at spacing 1.5 add up to 60; the return takes off the last 30 and adds
        // 20, giving 50.
        height += line.height * settings_.lineSpacing;
        lastHeight = line.height;
        ++count;
        first = next;
        pen = 0;
        // Forgetting the space keeps the next line from breaking at one that is already behind it.
        lastSpace = -1;
    };
    const int n = int(chars_.size());
    for (int i = 0; i < n; ++i) {
        const TextCharacter& g = chars_[size_t(i)];
        if (g.newline) {
            close(i, i + 1);
            continue;
        }
        // Spaces never cause a wrap themselves; they may hang over the edge.
        if (g.space) {
            lastSpace = i;
        } else if (wrapWidth > 0 && i > first && (g.visible || g.advance != 0) && pen + reach(g) > wrapWidth) {
            if (lastSpace >= first) {
                const int resume = lastSpace + 1;
                close(lastSpace, resume);
                for (int k = resume; k < i; ++k) pen += chars_[size_t(k)].advance;
            }
            // A word wider than the line on its own goes on at this character.
            if (i > first && pen + reach(g) > wrapWidth) close(i, i);
        }
        pen += g.advance;
    }
    // Runs even with nothing left, so empty text has one line and "a" with a newline has two.
    close(n, n);
    // The spacing is between lines: the last one is its own height.
    return {width, height - lastHeight * settings_.lineSpacing + lastHeight};
}

glm::vec2 TextLayout::breakLines(float wrapWidth) {
    lines_.clear();
    size_ = walkLines(wrapWidth, &lines_);
    return size_;
}

glm::vec2 TextLayout::measure(float wrapWidth) const { return walkLines(wrapWidth, nullptr); }

// Can be called again for another rectangle without breaking again, as the numbering restarts and
// each position is overwritten.
void TextLayout::place(const Rect& rect, int column, int row) {
    quads_[0] = quads_[1] = 0;
    const float blockH = size_.y;
    // Top edge of the block, with y up: a block of 40 in a rect from 0 to 100 starts at 100, 70 or
    // 40.
    float top = row == 0 ? rect.yMax() : row == 1 ? rect.y + rect.height * 0.5f + blockH * 0.5f : rect.y + blockH;
    for (size_t li = 0; li < lines_.size(); ++li) {
        TextLine& l = lines_[li];
        l.baseline = top - l.ascent;
        // Negative when the line is wider than the rect; a centred line then sticks out equally on
        // both sides.
        const float slack = rect.width - l.width;
        l.x = rect.x + (column == 2 ? slack : column == 1 ? slack * 0.5f : 0.0f);
        float x = l.x;
        // The line's characters, then the space or newline it broke at (if any) at its end.
        const int stop = li + 1 < lines_.size() ? lines_[li + 1].first : int(chars_.size());
        for (int k = l.first; k < stop; ++k) {
            TextCharacter& g = chars_[size_t(k)];
            g.origin = {x, l.baseline};
            g.line = int(li);
            if (k < l.end) {
                // The material is the index, so each counts alone: in 'a', sprite, 'b' the quads
                // are 0, 0 and 1.
                g.quad = g.visible ? quads_[g.material]++ : -1;
                x += g.advance;
            } else {
                g.quad = -1;
            }
        }
        top -= l.height * settings_.lineSpacing;
    }
}

}  // namespace engine
