// The alpha-mask area parameters: the part of its texture a mask sprite occupies, and the scale
// and offset that carry a position in some space onto that part.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Value.h"
#include "engine/render/Sprite.h"

namespace mask {

struct AlphaMaskArea {
    glm::vec2 scale{1.0f}, offset{0.0f};
    glm::vec4 area{0.0f};  // _AlphaArea: tex.xMin / Tw, tex.yMin / Th, tex.xMax / Tw, tex.yMax / Th
};

// `rect` is the mask's rectangle (x, y, w, h) in the space the shader maps from.
AlphaMaskArea MapAlphaMask(const engine::Sprite& mask, const engine::Rect& rect);

}  // namespace mask
