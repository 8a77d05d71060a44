// UI text labels: their font, the shared layout in their rectangle and their preferred size.
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/text/Font.h"
#include "engine/text/FontLookup.h"
#include "engine/text/TextMarkup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Lays out a label lazily in stages, each with its own record of the inputs it was built from.
// resolvedFont() finds the font, readText() turns the string into characters, and layout() breaks
// and places the lines in the rectangle. A changed input reruns its stage and those after it, so
// moving or resizing a label does not read its text again. The preferred sizes need only the read
// stage and measure without placing.
const ClassInfo& Text::staticClass() {
    static const ClassInfo& c = ClassBuilder<Text>("Text")
                                    .base<Graphic>()
                                    .field("text", &Text::text)
                                    .field("font", &Text::font)
                                    .field("fontSize", &Text::fontSize)
                                    .field("fontStyle", &Text::fontStyle)
                                    .field("alignment", &Text::alignment)
                                    .field("lineSpacing", &Text::lineSpacing)
                                    .field("supportRichText", &Text::supportRichText)
                                    .field("horizontalOverflow", &Text::horizontalOverflow)
                                    .done();
    return c;
}
SLOT_REGISTER(Text);

const std::shared_ptr<Font>& Text::resolvedFont() {
    // A missing font does not pass this test, so the lookup is asked again on each call until it
    // finds one.
    if (font_ && fontName_ == font && fontNameSize_ == fontSize && fontNameStyle_ == fontStyle) return font_;
    // A new name may be reported once more; a change of size or style alone does not repeat the
    // warning.
    if (fontName_ != font) reportedFont_ = false;
    fontName_ = font;
    fontNameSize_ = fontSize;
    fontNameStyle_ = fontStyle;
    World* w = world();
    const FontLookup* lookup = w ? w->findSystem<FontLookup>() : nullptr;
    font_ = lookup ? lookup->find(font, fontSize, fontStyle) : nullptr;
    if (!font_ && !reportedFont_) {
        reportedFont_ = true;
        Log::warning("UI text '" + (sceneObject() ? sceneObject()->name() : std::string()) + "' names font '" + font +
                     "', which " + (lookup ? "the font lookup does not find" : "no font lookup was set to find") +
                     "; not drawn");
    }
    return font_;
}

bool Text::readText() {
    // Resolved before the comparison below, which needs the current font and its atlas version.
    const std::shared_ptr<Font>& f = resolvedFont();
    if (!f || f->fontSize() <= 0) {
        layout_.clear();
        // Both stages are marked stale so that the text is read afresh once a usable font turns
        // up.
        read_ = placed_ = false;
        return false;
    }
    if (read_ && readText_ == text && readFont_ == f.get() && readAtlas_ == f->atlasVersion() && readSize_ == fontSize &&
        readColor_ == color && readSpacing_ == lineSpacing && readRich_ == supportRichText)
        return true;
    TextLayoutSettings s;
    s.fontSize = fontSize > 0 ? float(fontSize) : float(f->fontSize());
    s.color = toColor32(color);
    s.richText = supportRichText;
    s.styleTags = true;
    s.lineSpacing = lineSpacing;
    layout_.read(text, f, nullptr, s);
    readText_ = text;
    readFont_ = f.get();
    readAtlas_ = f->atlasVersion();  // after the read: its new glyphs are in this atlas
    readSize_ = fontSize;
    readColor_ = color;
    readSpacing_ = lineSpacing;
    readRich_ = supportRichText;
    read_ = true;
    // Newly read characters have no lines yet, so layout() has to place them even in an unchanged
    // rectangle.
    placed_ = false;
    return true;
}

const TextLayout* Text::layout() {
    const RectTransform* rt = rectTransform();
    if (!rt || !readText()) return nullptr;
    const Rect r = rt->rect();
    if (!placed_ || placedRect_ != r || placedAlignment_ != alignment || placedOverflow_ != horizontalOverflow) {
        // Lines wrap at the rectangle's width unless they overflow it.
        layout_.breakLines(r.width > 0 && horizontalOverflow != 1 ? r.width : 0.0f);
        // The anchor counts row by row, three columns to a row: 5 gives column 2 and row 1. Values
        // out of range go to the nearest end.
        const int anchor = std::clamp(int(alignment), 0, 8);
        layout_.place(r, anchor % 3, anchor / 3);
        placedRect_ = r;
        placedAlignment_ = alignment;
        placedOverflow_ = horizontalOverflow;
        placed_ = true;
    }
    return &layout_;
}

// Measured at wrap width 0, so the rectangle has no effect on it.
float Text::preferredWidth() { return readText() ? layout_.measure(0).x : 0.0f; }

float Text::preferredHeight() {
    if (!readText()) return 0.0f;
    const RectTransform* rt = rectTransform();
    // Uses the same wrap rule as layout(), so the height fits the lines that are drawn. Without a
    // rect transform the text is measured unwrapped.
    const float wrap = rt && horizontalOverflow != 1 ? rt->rect().width : 0.0f;
    return layout_.measure(wrap > 0 ? wrap : 0.0f).y;
}

}  // namespace engine
