// The soft-masked sprite: the mask's world rectangle and texture part in the sprite's block.
#include "host/render/mask/SpriteSoftMasked.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "luabind/Declare.h"

// Draws a sprite with a soft-mask material and tells the shader where the mask lies in the world
// and which part of its texture to sample. The first frame picks the material by blend option and
// empties the renderer's block; each late update refills one kept block and hands it over. While
// the renderer, the mask or the mask's sprite is missing, nothing is written and the last values
// stay.
mask::BlendOptionMaterials SpriteSoftMasked::defaultMaterials;

SLOT_DECLARE(SpriteSoftMasked, "SpriteSoftMasked") {
    c.base<engine::Component>()
        .field<&SpriteSoftMasked::m_mask>("m_mask")
        .field<&SpriteSoftMasked::m_blendOption>("m_blendOption");
}

void SpriteSoftMasked::onFirstFrame() {
    auto* r = sceneObject()->getComponent<engine::SpriteRenderer>();
    if (!r) return;
    m_spriteRenderer.reset(r);
    m_material = defaultMaterials.Get(m_blendOption, "Customer/SpriteSoftMasked");
    r->setSharedMaterial(m_material);
    r->clearPropertyBlock();
}

void SpriteSoftMasked::onLateUpdate() {
    engine::SpriteRenderer* r = m_spriteRenderer.get();
    engine::SpriteRenderer* m = m_mask.get();
    if (!r || !m || !m->sprite()) return;
    if (!m_materialProperty) m_materialProperty = std::make_unique<engine::PropertyBlock>();
    engine::PropertyBlock& b = *m_materialProperty;
    if (r->sprite()) b.setTexture("_MainTex", r->sprite()->texture());
    const engine::Sprite& s = *m->sprite();
    const glm::vec2 W(m->bounds().size());
    const glm::vec3 P = m->transform()->position();
    const engine::Rect& rect = s.rect();
    const engine::Rect& tex = s.textureRect();
    const glm::vec2 off = s.textureRectOffset();
    // The mask object's position is taken as the mask's centre, whatever the sprite's pivot.
    const float xMin = P.x - W.x / 2 + (off.x / rect.width) * W.x;
    const float yMin = P.y - W.y / 2 + (off.y / rect.height) * W.y;
    // Sprite measures are scaled to world units. With a rect 100 wide, an offset of 10, a texture
    // part 80 wide and bounds 2 wide centred on x = 5, xMin is 5 - 1 + 0.2 = 4.2 and xMax is 4.2 +
    // 1.6 = 5.8.
    const float xMax = xMin + (tex.width / rect.width) * W.x;
    const float yMax = yMin + (tex.height / rect.height) * W.y;
    const glm::vec2 T = s.texture() ? glm::vec2(s.texture()->width(), s.texture()->height()) : glm::vec2(1.0f);
    b.setVector("_ClipRect", {xMin, yMin, xMax, yMax});
    // Size, then origin, as fractions of the whole texture: an 80 by 40 part at (20, 10) in a 200
    // by 100 texture gives (0.4, 0.4, 0.1, 0.1).
    b.setVector("_AlphaMask_ST", {tex.width / T.x, tex.height / T.y, tex.x / T.x, tex.y / T.y});
    b.setTexture("_AlphaMask", s.texture() ? s.texture() : engine::Texture::white().get());
    r->setPropertyBlock(b);
}
