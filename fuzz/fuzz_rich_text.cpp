// Rich-text markup: a label with a small font and the theme's sprite sheet lays out any text. The first
// bytes pick the layout (wrapping, auto-size, alignment, the size range and the rectangle, up to
// huge ones), the rest is the markup.
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzCheck.h"
#include "FuzzTheme.h"
#include "FuzzWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"

FUZZ_TARGET(rich_text) {
    if (size < 4) return 0;
    engine::World& world = fuzzWorld();
    FuzzTheme& theme = FuzzTheme::get();
    // A fresh font each run, so one input's glyphs do not grow the atlas the next one draws
    // with: a small one (boxes for ASCII and two more), as loading and uploading a full face
    // would set the pace.
    static const std::string boxes = [] {
        std::ifstream in(FUZZ_ROOT "/boxes.ttf", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    const auto font = engine::Font::Load("boxes", boxes, 32);
    static const auto sheet =
        std::dynamic_pointer_cast<engine::TextSpriteSheet>(theme.resolveAsset("coins.spritesheet.json", nullptr, nullptr));
    if (!font) FUZZ_FAIL("the theme's font does not load");
    static const float sizes[] = {0.0f, 0.5f, 12.0f, 36.0f, 200.0f, 4096.0f, 1e7f, 1e12f};
    static const float rects[] = {0.0f, 1.0f, 50.0f, 300.0f, 2000.0f, 1e5f, 1e7f, 1e30f};
    const uint8_t flags = data[0], a = data[1], b = data[2], c = data[3];
    engine::SceneObject* o = world.createObject("label");
    auto* label = o->addComponent<engine::RichText>();
    label->font = font;
    label->spriteAsset = sheet;
    label->enableWordWrapping = flags & 1;
    label->enableAutoSizing = flags & 2;
    label->isUI = flags & 4;
    label->alignment = int(flags >> 3 & 7) | (int(a & 7) << 8);
    label->fontSize = sizes[a >> 3 & 7];
    label->fontSizeMin = sizes[a >> 5 & 7];
    label->fontSizeMax = sizes[b & 7];
    label->rectSize = {rects[b >> 3 & 7], rects[c & 7]};
    label->text.assign(reinterpret_cast<const char*>(data + 4), size - 4);
    label->forceMeshUpdate();
    const auto& info = label->textInfo();
    FUZZ_CHECK(info.characterCount >= 0 && size_t(info.characterCount) <= label->text.size());
    (void)label->preferredWidth();
    (void)label->preferredHeight();
    engine::Object::destroyImmediate(o);
    return 0;
}
