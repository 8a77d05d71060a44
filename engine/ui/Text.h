// A UI text label: its text, font name, size, style, alignment and colour, laid out by the
// shared text layout in its rectangle, with per-character data and real preferred sizes.
#pragma once
#include <memory>
#include <string>

#include "engine/text/TextLayout.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;

class Text : public Graphic {
    SLOT_CLASS(Text)
public:
    std::string text;
    std::string font;
    int fontSize = 14;  // pixels per em; 0 or less: the font's own size
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool supportRichText = true;  // <color>, <size>, <b> and <i> tags
    // 0 wrap at the rectangle's width; 1 overflow: one line per hard break, however wide (a
    // marquee's label is wider than its window).
    int horizontalOverflow = 0;

    // Glyph quads of its layout with its font's atlas (engine/ui/TextDraw.cpp).
    void emit(DrawSink& sink) override;

    // The laid-out block in the label's font: unwrapped width; height wrapped at the
    // rectangle's width. 0 without a font.
    float preferredWidth();
    float preferredHeight();

    // The font drawn with: asked of the world's font lookup when the name, size or style
    // changed, and again each time while none is found (logged once per name).
    const std::shared_ptr<Font>& resolvedFont();
    // The text laid out in the rectangle (its local units, y up): per character its quad, UVs,
    // colour, line and advance. Laid out again only when the text, font, size, style, colour,
    // alignment, spacing, rectangle or the font's atlas changed. None without a font or a
    // rect transform.
    const TextLayout* layout();

private:
    bool readText();

    TextLayout layout_;
    std::shared_ptr<Font> font_;
    std::string fontName_;
    int fontNameSize_ = 0;
    FontStyle fontNameStyle_ = FontStyle::Normal;
    bool reportedFont_ = false;
    // What the characters were read from, and what the lines were placed in.
    std::string readText_;
    const Font* readFont_ = nullptr;
    uint64_t readAtlas_ = 0;
    int readSize_ = 0;
    glm::vec4 readColor_{0};
    float readSpacing_ = 0;
    bool readRich_ = false, read_ = false;
    Rect placedRect_;
    TextAnchor placedAlignment_ = TextAnchor::UpperLeft;
    int placedOverflow_ = 0;
    bool placed_ = false;
};

}  // namespace engine
