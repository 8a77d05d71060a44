// Named asset lists for the scripts.
#include "host/assets/CommonResSerialization.h"

const engine::ClassInfo& CommonResSerialization::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<CommonResSerialization>("CommonResSerialization").base<engine::Component>().done();
    return c;
}

engine::Sprite* CommonResSerialization::GetSpriteByAtlas(std::string_view atlasName, std::string_view spriteName) const {
    const engine::SpriteAtlas* atlas = GetAtlas(atlasName);
    return atlas ? atlas->getSprite(spriteName) : nullptr;
}
