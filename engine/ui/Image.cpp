// UI image geometry.
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Turns a sprite into UI geometry according to the image type. buildGeometry() takes the rect,
// optionally shrinks it to the sprite's proportions, builds the mesh at a hundredth of canvas
// size, scales it back and finally cuts it for a partial fill. Without a sprite it falls back to
// the plain quad of Graphic, drawn with the white texture.
const ClassInfo& Image::staticClass() {
    static const ClassInfo& c = ClassBuilder<Image>("Image")
                                    .base<Graphic>()
                                    .field("sprite", &Image::sprite)
                                    .field("type", &Image::type)
                                    .field("fillMethod", &Image::fillMethod)
                                    .field("fillAmount", &Image::fillAmount)
                                    .field("fillOrigin", &Image::fillOrigin)
                                    .field("preserveAspect", &Image::preserveAspect)
                                    .done();
    return c;
}
SLOT_REGISTER(Image);

Texture* Image::mainTexture() const {
    return sprite && sprite->texture() ? sprite->texture() : Texture::white().get();
}

glm::vec2 Image::preferredSize() const {
    // A 64 by 32 pixel sprite at 50 pixels per unit prefers 128 by 64 canvas units.
    return sprite ? sprite->rect().size() * (100.0f / sprite->pixelsPerUnit()) : glm::vec2(0.0f);
}

void Image::buildGeometry(SpriteGeometry& out) const {
    const RectTransform* rt = rectTransform();
    if (!sprite || !rt) return Graphic::buildGeometry(out);
    Rect r = rt->rect();
    if (preserveAspect && type != ImageType::Sliced && type != ImageType::Tiled) {
        const glm::vec2 own = sprite->rect().size();
        const float k = std::min(r.width / own.x, r.height / own.y);
        const glm::vec2 s = own * k;
        // The spare space is split by the pivot. A square sprite in a 200 by 100 rect becomes 100
        // by 100, and pivot x 0.5 moves it 50 to the right.
        r = {r.x + (r.width - s.x) * rt->pivot().x, r.y + (r.height - s.y) * rt->pivot().y, s.x, s.y};
    }
    // Geometry is built in units of 100 canvas units and scaled back, so borders keep their
    // sprite-pixel size relative to the sprite's pixels per unit. Simple and filled images
    // stretch the whole sprite, borders ignored.
    const glm::vec2 units = r.size() / 100.0f;
    if (type == ImageType::Sliced || type == ImageType::Tiled) {
        buildSpriteGeometry(*sprite, type == ImageType::Sliced ? SpriteDrawMode::Sliced : SpriteDrawMode::Tiled, units,
                            out, glm::vec2(0.0f));
    } else {
        buildStretchedSpriteGeometry(*sprite, units, out, glm::vec2(0.0f));
    }
    for (auto& p : out.positions) p = glm::vec3(r.x + p.x * 100.0f, r.y + p.y * 100.0f, 0.0f);
    if (type == ImageType::Filled && fillAmount < 1.0f) {
        const float a = std::clamp(fillAmount, 0.0f, 1.0f);
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        const float lo = axis == 0 ? r.x : r.y, len = axis == 0 ? r.width : r.height;
        // With lo -50, len 200 and fillAmount 0.25, the kept span is -50 to 0, or 100 to 150 when
        // fillOrigin is set.
        const float cut0 = fillOrigin ? lo + len * (1 - a) : lo, cut1 = fillOrigin ? lo + len : lo + len * a;
        // One quad: clip its positions and texture coordinates along the fill axis.
        for (size_t i = 0; i < out.positions.size(); ++i) {
            float& p = out.positions[i][axis];
            // Corners outside the kept span collapse onto its edge, so a fill of 0 leaves a quad
            // with no area.
            const float clipped = std::clamp(p, cut0, cut1);
            // Texture coordinates follow the cut, so the sprite is cropped and not squeezed: a
            // corner clamped to 0 in that example gets tc 0.25, a quarter of the way through the
            // sprite's uv range. A rect of no length uses 0 to avoid dividing by zero.
            const float tc = len > 0 ? (clipped - lo) / len : 0;
            float& uv = out.uvs[i][axis];
            const glm::vec4 ur = sprite->uvRect();
            const float u0 = axis == 0 ? ur.x : ur.y, ul = axis == 0 ? ur.z : ur.w;
            uv = u0 + ul * tc;
            p = clipped;
        }
    }
}

}  // namespace engine
