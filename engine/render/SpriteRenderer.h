// Draws a sprite simple, sliced or tiled at a drawn size, tinted by a colour.
#pragma once
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteGeometry.h"

namespace engine {

class SpriteRenderer : public Renderer {
    SLOT_CLASS(SpriteRenderer)
public:
    SpriteRenderer();

    Sprite* sprite() const { return sprite_.get(); }
    const std::shared_ptr<Sprite>& sharedSprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> s);
    glm::vec4 color() const { return color_; }
    void setColor(glm::vec4 c) { color_ = c; }
    SpriteDrawMode drawMode() const { return drawMode_; }
    void setDrawMode(SpriteDrawMode m);
    // Drawn size in local units for sliced and tiled; simple draws the sprite's own size.
    glm::vec2 size() const { return size_; }
    void setSize(glm::vec2 s);
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }

    RenderBounds localBounds() const override;
    void emitOwn(DrawSink& sink) override;
    // Built on first use after a change, into storage kept between builds.
    const SpriteGeometry& geometry() const;
    // Rebuilds at once (the cost a sliced sprite pays when it changes every frame).
    const SpriteGeometry& rebuildGeometry() const;

private:
    std::shared_ptr<Sprite> sprite_;
    glm::vec4 color_{1.0f};
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    glm::vec2 size_{1.0f};
    bool flipX_ = false, flipY_ = false;
    mutable SpriteGeometry geometry_;
    mutable uint64_t geometryVersion_ = 0;
};

}  // namespace engine
