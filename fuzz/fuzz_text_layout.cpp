// The text layout of every label kind on any text (label texts come from scripts and from
// players: names, chat): tags, UTF-8, wrapping and placement. The first bytes choose the
// settings. Properties: lines are consecutive and in order, each quad number is used once per
// material, a line wider than its wrap width holds a single character, and measuring gives the
// size breaking does.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/core/Log.h"
#include "engine/text/TextLayout.h"

namespace {

struct Fixture {
    std::shared_ptr<engine::Font> font;
    std::shared_ptr<engine::TextSpriteSheet> sheet = std::make_shared<engine::TextSpriteSheet>();
    engine::TextLayout layout;
    Fixture() {
        engine::Log::setEnabled(false);
        std::ifstream in(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        font = engine::Font::Load("DejaVuSans", s.str(), 16);
        sheet->texture = std::make_shared<engine::Texture>(32, 16, std::vector<uint8_t>(32 * 16 * 4, 255));
        sheet->sprites = {{0, "coin", {0, 0, 16, 16}}, {3, "bar", {16, 0, 16, 8}}};
    }
};

}  // namespace

FUZZ_TARGET(text_layout) {
    static Fixture f;
    if (!f.font || size < 3) return 0;
    const uint8_t flags = data[0];
    const float wrap = float(data[1]) * 2.0f;  // 0: no wrapping
    const int anchor = data[2] % 9;
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    engine::TextLayoutSettings s;
    s.fontSize = 4.0f + float(flags >> 4) * 4.0f;
    s.richText = flags & 1;
    s.styleTags = flags & 2;
    s.spriteTags = flags & 4;
    s.lineSpacing = flags & 8 ? 1.5f : 1.0f;
    engine::TextLayout& l = f.layout;
    l.read(text, f.font, flags & 4 ? f.sheet : nullptr, s);
    const glm::vec2 measured = l.measure(wrap);
    const glm::vec2 broken = l.breakLines(wrap);
    FUZZ_CHECK(measured == broken || (measured != measured && broken != broken));
    l.place({0, 0, 300, 200}, anchor % 3, anchor / 3);

    const auto& chars = l.characters();
    const auto& lines = l.lines();
    FUZZ_CHECK(!lines.empty());
    int next = 0;
    for (const engine::TextLine& line : lines) {
        FUZZ_CHECK(line.first >= next && line.end >= line.first && line.end <= int(chars.size()));
        // Only the space or newline broken at may sit between two lines.
        FUZZ_CHECK(line.first - next <= 1);
        next = line.end;
        if (wrap > 0 && line.width > wrap * 1.0001f + 1e-3f) {
            int wide = 0;
            for (int k = line.first; k < line.end; ++k)
                wide += !chars[size_t(k)].space && (chars[size_t(k)].visible || chars[size_t(k)].advance != 0);
            FUZZ_CHECK(wide <= 1);
        }
    }
    FUZZ_CHECK(int(chars.size()) - next <= 1);
    int quads[2] = {0, 0};
    for (const engine::TextCharacter& c : chars) {
        FUZZ_CHECK(c.material == 0 || c.material == 1);
        if (c.quad < 0) continue;
        FUZZ_CHECK(c.visible && c.quad == quads[c.material]);
        ++quads[c.material];
    }
    FUZZ_CHECK(quads[0] == l.quadCount(0) && quads[1] == l.quadCount(1));
    return 0;
}
