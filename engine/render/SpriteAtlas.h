// Sprite atlases: many sprites cut from one texture, found by name.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteAtlas : public Object {
    SLOT_CLASS(SpriteAtlas)
public:
    std::vector<std::shared_ptr<Sprite>> sprites;

    // The first sprite of exactly this name, or none.
    Sprite* getSprite(std::string_view name) const;
    size_t spriteCount() const { return sprites.size(); }

    // Parses an atlas declaration:
    //   {"name": "Symbols", "texture": "symbols.png",
    //    "sprites": [{"name": "seven", "rect": [0, 0, 128, 128], "pivot": [64, 64],
    //                 "border": [0, 0, 0, 0], "pixelsPerUnit": 100}, ...]}
    static std::shared_ptr<SpriteAtlas> Parse(std::string_view json, std::string_view sourceName,
                                              const std::function<std::shared_ptr<Texture>(std::string_view)>& texture,
                                              std::string* error);
};

}  // namespace engine
