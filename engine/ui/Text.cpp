// UI text labels and their preferred size.
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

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
                                    .done();
    return c;
}
SLOT_REGISTER(Text);

namespace {
Text::Measure& measurer() {
    static Text::Measure m;
    return m;
}

// Characters (UTF-8 code points) of the longest line and the number of lines, without markup
// when rich text is on.
std::pair<size_t, size_t> shape(const std::string& s, bool rich) {
    size_t longest = 0, cur = 0, lines = s.empty() ? 0 : 1;
    bool inTag = false;
    for (unsigned char c : s) {
        if (c == '\n') {
            longest = std::max(longest, cur);
            cur = 0;
            ++lines;
            continue;
        }
        if (rich && c == '<') inTag = true;
        if (!inTag && (c & 0xC0) != 0x80) ++cur;
        if (rich && c == '>') inTag = false;
    }
    return {std::max(longest, cur), lines};
}
}  // namespace

void Text::setMeasure(Measure m) { measurer() = std::move(m); }

glm::vec2 Text::measure() const {
    if (measurer()) return measurer()(text, font, fontSize, fontStyle);
    const auto [chars, lines] = shape(text, supportRichText);
    const float em = float(fontSize);
    return {float(chars) * em * 0.5f, lines == 0 ? 0.0f : em + float(lines - 1) * em * 1.15f * lineSpacing};
}

float Text::preferredWidth() const { return measure().x; }
float Text::preferredHeight() const { return measure().y; }

}  // namespace engine
