// Sprite renderers: bounds by draw mode and cached geometry.
#include "engine/render/SpriteRenderer.h"

#include "engine/render/AccessorField.h"

namespace engine {

// Holds what a sprite is drawn with and the quads derived from it. Sprite, draw mode and size
// shape the quads, so their setters call markChanged, and geometry() rebuilds when version()
// differs from the one stored at the last build. Bounds are worked out afresh on each call and
// need no quads.
const ClassInfo& SpriteRenderer::staticClass() {
    static const ClassInfo& c = [] () -> const ClassInfo& {
        ClassBuilder<SpriteRenderer> b("SpriteRenderer");
        b.base<Renderer>();
        // Fields set through reflection go through the same setters as code does, so they also
        // mark the change.
        b.info().fields.push_back(accessorField<SpriteRenderer, std::shared_ptr<Sprite>>(
            "sprite", [](const SpriteRenderer& r) { return r.sharedSprite(); },
            [](SpriteRenderer& r, std::shared_ptr<Sprite> s) { r.setSprite(std::move(s)); }));
        b.info().fields.push_back(accessorField<SpriteRenderer, Color>(
            "color", [](const SpriteRenderer& r) { return Color(r.color()); },
            [](SpriteRenderer& r, Color c) { r.setColor(c.toVec4()); }));
        b.info().fields.push_back(accessorField("drawMode", &SpriteRenderer::drawMode, &SpriteRenderer::setDrawMode));
        b.info().fields.push_back(accessorField("size", &SpriteRenderer::size, &SpriteRenderer::setSize));
        b.info().fields.push_back(accessorField("flipX", &SpriteRenderer::flipX, &SpriteRenderer::setFlipX));
        b.info().fields.push_back(accessorField("flipY", &SpriteRenderer::flipY, &SpriteRenderer::setFlipY));
        return b.done();
    }();
    return c;
}
SLOT_REGISTER(SpriteRenderer);

// emitOwn draws nothing without a material, so a new renderer starts with one.
SpriteRenderer::SpriteRenderer() { setSharedMaterial(Material::defaultSprite()); }

void SpriteRenderer::setSprite(std::shared_ptr<Sprite> s) {
    sprite_ = std::move(s);
    markChanged();
}

void SpriteRenderer::setDrawMode(SpriteDrawMode m) {
    // Setting the same mode again must not cost a rebuild of the quads.
    if (m == drawMode_) return;
    drawMode_ = m;
    markChanged();
}

void SpriteRenderer::setSize(glm::vec2 s) {
    if (s == size_) return;
    size_ = s;
    markChanged();
}

RenderBounds SpriteRenderer::localBounds() const {
    if (!sprite_) return {};
    if (drawMode_ == SpriteDrawMode::Simple) return sprite_->bounds();
    const Rect& r = sprite_->rect();
    // The pivot is divided by the rect's size to run from 0 to 1: (50, 25) in a 100 x 50 rect
    // gives (0.5, 0.5). An empty rect would divide by zero, so it takes the centre.
    const glm::vec2 pivot = r.width > 0 && r.height > 0 ? sprite_->pivot() / r.size() : glm::vec2(0.5f);
    // A negative size would swap minimum and maximum. With size (-4, 2) and a centred pivot, s is
    // (4, 2) and the box runs from (-2, -1) to (2, 1).
    const glm::vec2 s = glm::abs(size_);
    const glm::vec2 lo = -pivot * s;
    return RenderBounds::fromMinMax(glm::vec3(lo, 0.0f), glm::vec3(lo + s, 0.0f));
}

const SpriteGeometry& SpriteRenderer::geometry() const {
    if (geometryVersion_ != version()) rebuildGeometry();
    return geometry_;
}

const SpriteGeometry& SpriteRenderer::rebuildGeometry() const {
    if (sprite_) buildSpriteGeometry(*sprite_, drawMode_, size_, geometry_);
    else geometry_.clear();
    // Stored after the build, so the next geometry() call returns these quads until the version
    // moves again.
    geometryVersion_ = version();
    return geometry_;
}

}  // namespace engine
