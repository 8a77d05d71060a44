// Render declarations: the first byte picks the kind (sprite, sprite atlas, text sprite sheet,
// material, shader or font), the rest is the declaration, loaded against the theme's files.
// A font that loads then lays out a few glyphs.
#include <string>

#include "FuzzCheck.h"
#include "FuzzTheme.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"

FUZZ_TARGET(render_decl) {
    if (size == 0) return 0;
    FuzzTheme& theme = FuzzTheme::get();
    struct Kind {
        const engine::ClassInfo& type;
        const char* name;
    };
    static const Kind kinds[] = {
        {engine::Sprite::staticClass(), "fuzz.sprite.json"},
        {engine::SpriteAtlas::staticClass(), "fuzz.atlas.json"},
        {engine::TextSpriteSheet::staticClass(), "fuzz.spritesheet.json"},
        {engine::Material::staticClass(), "fuzz.mat.json"},
        {engine::Shader::staticClass(), "fuzz.shader.json"},
        {engine::Font::staticClass(), "fuzz.font.json"},
    };
    const Kind& kind = kinds[data[0] % (sizeof kinds / sizeof kinds[0])];
    std::string error;
    auto made = theme.loadInput(kind.type, kind.name, std::string(reinterpret_cast<const char*>(data + 1), size - 1), &error);
    if (!made) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(made->classInfo() && made->classInfo()->isA(&kind.type));
    if (auto font = std::dynamic_pointer_cast<engine::Font>(made)) {
        font->requestCharacters("Ag\xC3\xA9\xE2\x82\xAC?");
        FUZZ_CHECK(font->atlasWidth() <= engine::Texture::maxSide && font->atlasHeight() <= engine::Texture::maxSide);
    }
    return 0;
}
