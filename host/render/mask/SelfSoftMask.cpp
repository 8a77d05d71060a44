// Self soft mask rectangle, texture vector and change test.
#include "host/render/mask/SelfSoftMask.h"

#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "host/render/mask/MaskMaterials.h"

namespace mask {

// Measures a soft mask sprite in world and texture units and reports when its bounds change. The
// rectangle is centred on the transform's position, so position (5, 5) with size (4, 2) gives (3,
// 4, 4, 2).
glm::vec4 SelfSoftRect(const engine::SpriteRenderer& m) {
    const glm::vec2 size(m.bounds().size());
    const glm::vec3 p = m.transform()->position();
    return {p.x - size.x / 2, p.y - size.y / 2, size.x, size.y};
}

glm::vec4 SelfSoftTextureVector(const engine::Sprite& s) {
    // Without a texture the divisor is 1, which leaves the sizes undivided.
    const glm::vec2 T = s.texture() ? glm::vec2(s.texture()->width(), s.texture()->height()) : glm::vec2(1.0f);
    const glm::vec2 B(s.bounds().size());
    return {B.x / T.x, B.y / T.y, s.textureRect().x / T.x, s.textureRect().y / T.y};
}

bool SelfSoftMaskMoved(const engine::SpriteRenderer* m, engine::RenderBounds& last) {
    const engine::RenderBounds now = m ? m->bounds() : engine::RenderBounds{};
    if (ApproxEqual(now, last)) return false;
    // Replaced only on a reported change, so slow drifts add up until they pass the tolerance.
    last = now;
    return true;
}

}  // namespace mask
