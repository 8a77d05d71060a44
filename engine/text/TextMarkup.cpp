// Tag and colour reading of label text.
#include "engine/text/TextMarkup.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

// Reads the inside of a tag into a TextTag and converts colours to 8-bit channels. Names must
// match exactly, in lower case and without extra spaces, and a value must be used up to its last
// character. parseTextTag() hands colour values to parseHexColor(); it may have written part of
// its output when it returns false, so that output counts only after true.
bool parseHexColor(std::string_view s, glm::u8vec4& out) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    uint8_t parts[4] = {0, 0, 0, 255};
    // Seven characters give three rounds and leave alpha at 255; nine give a fourth.
    for (size_t k = 0; k * 2 + 1 < s.size(); ++k) {
        unsigned v = 0;
        const char* b = s.data() + 1 + k * 2;
        auto [p, ec] = std::from_chars(b, b + 2, v, 16);
        // The end test catches a pair like "1G", where the parse succeeds but stops after one
        // digit.
        if (ec != std::errc() || p != b + 2) return false;
        parts[k] = uint8_t(v);
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

glm::u8vec4 toColor32(const glm::vec4& c) {
    // Clamped first so that the cast can't wrap; 0.5 becomes 127.5 and rounds to 128.
    auto ch = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

bool parseTextTag(std::string_view tag, TextTag& out) {
    using Kind = TextTag::Kind;
    struct Plain {
        std::string_view text;
        Kind kind;
    };
    static constexpr Plain plain[] = {{"/color", Kind::EndColor}, {"/size", Kind::EndSize}, {"b", Kind::Bold},
                                      {"/b", Kind::EndBold},      {"i", Kind::Italic},      {"/i", Kind::EndItalic}};
    for (const Plain& p : plain)
        if (tag == p.text) {
            out.kind = p.kind;
            return true;
        }
    if (tag.starts_with("color=")) {
        out.kind = Kind::Color;
        return parseHexColor(tag.substr(6), out.color);
    }
    if (tag.starts_with("size=")) {
        std::string_view v = tag.substr(5);
        out.kind = Kind::Size;
        out.percent = v.ends_with('%');
        if (out.percent) v.remove_suffix(1);
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out.size);
        // from_chars also accepts "inf" and "nan", hence the finite test.
        return ec == std::errc() && p == v.data() + v.size() && std::isfinite(out.size) && out.size > 0;
    }
    if (tag.starts_with("sprite=")) {
        const std::string_view v = tag.substr(7);
        out.kind = Kind::SpriteId;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out.spriteId);
        return ec == std::errc() && p == v.data() + v.size();
    }
    if (tag.starts_with("sprite name=")) {
        std::string_view v = tag.substr(12);
        // Quotes are optional; the length test keeps a lone quote from serving as both ends.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        out.kind = Kind::SpriteName;
        out.spriteName = v;
        return true;
    }
    return false;
}

}  // namespace engine
