// The tags of label text (<color>, <size>, <sprite>, <b>, <i> and their closing forms) and
// hex colours, read the same way by every label kind.
#pragma once
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

struct TextTag {
    enum class Kind { Color, EndColor, Size, EndSize, SpriteId, SpriteName, Bold, EndBold, Italic, EndItalic };
    Kind kind = Kind::Color;
    glm::u8vec4 color{255};
    float size = 0;          // Size: positive and finite
    bool percent = false;    // Size: a percentage of the label's own size
    int spriteId = 0;
    std::string_view spriteName;  // a view into the tag text
};

// What is between '<' and '>'; false (the tag stays literal text) when it is no tag or its
// value does not parse.
bool parseTextTag(std::string_view tag, TextTag& out);
// "#RRGGBB" (opaque) or "#RRGGBBAA".
bool parseHexColor(std::string_view s, glm::u8vec4& out);
// A colour of 0..1 channels (clamped) as the 8-bit vertex colour of a character.
glm::u8vec4 toColor32(const glm::vec4& c);

}  // namespace engine
