// The self soft mask values the sprite, particle and skeletal members hand their shaders.
#pragma once
#include <glm/glm.hpp>

#include "engine/render/RenderBounds.h"
#include "engine/render/SpriteRenderer.h"

namespace mask {

// The mask's rectangle (xMin, yMin, width, height): its world bounds' size around its position.
glm::vec4 SelfSoftRect(const engine::SpriteRenderer& m);
// (Bw / Tw, Bh / Th, tex.xMin / Tw, tex.yMin / Th) of the mask's sprite.
glm::vec4 SelfSoftTextureVector(const engine::Sprite& s);
// The change test of the members: true (and `last` updated) when the mask's world bounds, or
// the zero box without a mask, differ from `last`.
bool SelfSoftMaskMoved(const engine::SpriteRenderer* m, engine::RenderBounds& last);

}  // namespace mask
