// Sprites: a rectangle of a texture with its pivot, nine-slice border and pixels per unit.
// Texture pixel coordinates start at the bottom left; rect, texture rect and pivot are pixels.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "engine/render/RenderBounds.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite : public Object {
    SLOT_CLASS(Sprite)
public:
    Sprite() = default;
    // A sprite over `rect` of `texture`; the texture rect is the rect itself.
    Sprite(std::shared_ptr<Texture> texture, Rect rect, glm::vec2 pivotPixels, float pixelsPerUnit = 100.0f,
           glm::vec4 border = glm::vec4(0.0f));

    Texture* texture() const { return texture_.get(); }
    const std::shared_ptr<Texture>& sharedTexture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    // The pixels actually stored (a tightly packed sprite may use less than its rect).
    const Rect& textureRect() const { return textureRect_; }
    glm::vec2 textureRectOffset() const { return textureRect_.position() - rect_.position(); }
    void setTextureRect(const Rect& r) { textureRect_ = r; }
    glm::vec2 pivot() const { return pivot_; }  // pixels from the rect's bottom left
    glm::vec4 border() const { return border_; }  // left, bottom, right, top, pixels
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Local box in world units at scale 1, centred by the pivot.
    RenderBounds bounds() const;
    // The rect in texture coordinates (0..1), bottom-left origin.
    glm::vec4 uvRect() const;

    // Parses a sprite sidecar:
    //   {"name": "coin", "texture": "coin.png", "rect": [0, 0, 64, 64], "pivot": [32, 32],
    //    "border": [8, 8, 8, 8], "pixelsPerUnit": 100, "textureRect": [2, 2, 60, 60]}
    // "texture" is an asset path next to the sidecar; "rect" defaults to the whole texture,
    // "pivot" to its centre. None and `error` naming the asset and the field on bad input.
    static std::shared_ptr<Sprite> Parse(std::string_view json, std::string_view sourceName,
                                         const std::function<std::shared_ptr<Texture>(std::string_view)>& texture,
                                         std::string* error);

private:
    friend class SpriteAtlas;
    std::shared_ptr<Texture> texture_;
    Rect rect_, textureRect_;
    glm::vec2 pivot_{0.0f};
    glm::vec4 border_{0.0f};
    float pixelsPerUnit_ = 100.0f;
};

}  // namespace engine
