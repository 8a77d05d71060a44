// A UI text label: its text, font name, size, style, alignment and colour. Laying out glyphs
// belongs to the text renderer; until one measures for it, the preferred size is estimated
// from the font size (half an em per character, lines 1.15 em apart).
#pragma once
#include <functional>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
// Upper left 0 … lower right 8, row by row.
enum class TextAnchor { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
    SLOT_CLASS(Text)
public:
    std::string text;
    std::string font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool supportRichText = true;

    // Glyph quads in its rect with its font's atlas (engine/text/TextDraw.cpp).
    void emit(DrawSink& sink) override;

    float preferredWidth() const;
    float preferredHeight() const;

    // Replaces the estimate with real glyph metrics: (text, font, size, style) → width, height.
    using Measure = std::function<glm::vec2(const std::string&, const std::string&, int, FontStyle)>;
    static void setMeasure(Measure m);

private:
    glm::vec2 measure() const;
};

}  // namespace engine
