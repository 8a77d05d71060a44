// TTF fonts through FreeType and HarfBuzz: the first byte picks the pixel size and style, the
// rest is the font file. A font that loads rasterises and shapes a few characters, and its
// glyph atlas stays within the limit.
#include <string>

#include "FuzzCheck.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"

FUZZ_TARGET(font) {
    if (size < 2) return 0;
    engine::Log::setEnabled(false);
    static const int sizes[] = {1, 8, 16, 36, 72, 200, 512, 1024};
    const int px = sizes[data[0] & 7];
    const auto style = static_cast<engine::FontStyle>(data[0] >> 3 & 3);
    std::string error;
    auto font = engine::Font::Load("fuzz", std::string(reinterpret_cast<const char*>(data + 1), size - 1), px, style, &error);
    if (!font) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    font->requestCharacters("AB Ag\xC3\xA9\xE2\x82\xAC");
    const uint32_t text[] = {'A', 'B', 'A', ' ', 0x20AC, 'g'};
    engine::ShapedCharacter shaped[sizeof text / sizeof text[0]];
    font->shape(text, sizeof text / sizeof text[0], shaped);
    engine::CharacterInfo info;
    for (const auto& s : shaped) (void)font->getGlyphInfo(s.glyph, info);
    FUZZ_CHECK(font->atlasWidth() <= engine::Font::atlasLimit && font->atlasHeight() <= engine::Font::atlasLimit);
    return 0;
}
