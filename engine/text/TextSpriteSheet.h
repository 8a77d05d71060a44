// Inline sprites of rich text: one sheet texture and named pixel rectangles in it. Asset:
// "<name>.spritesheet.json" (docs/text.md).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

class TextSpriteSheet : public Object {
    SLOT_CLASS(TextSpriteSheet)
public:
    // Parses a declaration; the texture comes from `texture` (a path beside the sheet). None
    // and `error` naming the sheet and the field when it is malformed or the texture is missing.
    static std::shared_ptr<TextSpriteSheet> Parse(
        std::string_view json, std::string_view sourceName,
        const std::function<std::shared_ptr<Texture>(std::string_view)>& texture, std::string* error);

    struct Sprite {
        int id = 0;
        std::string name;
        Rect rect;  // pixels, y from the top of the sheet
    };
    std::shared_ptr<Texture> texture;
    std::vector<Sprite> sprites;
    const Sprite* find(int id) const;
    const Sprite* find(std::string_view name) const;
    const std::shared_ptr<Material>& material();

private:
    std::shared_ptr<Material> material_;
};

}  // namespace engine
