// Alpha-mask area mapping.
#include "host/render/mask/AlphaMaskArea.h"

#include "engine/render/Texture.h"

namespace mask {

AlphaMaskArea MapAlphaMask(const engine::Sprite& mask, const engine::Rect& rect) {
    const glm::vec2 T = mask.texture() ? glm::vec2(mask.texture()->width(), mask.texture()->height()) : glm::vec2(1.0f);
    const engine::Rect& tex = mask.textureRect();
    AlphaMaskArea a;
    a.scale = {tex.width / T.x / rect.width, tex.height / T.y / rect.height};
    a.offset = {tex.x / T.x - a.scale.x * rect.x, tex.y / T.y - a.scale.y * rect.y};
    a.area = {tex.x / T.x, tex.y / T.y, tex.xMax() / T.x, tex.yMax() / T.y};
    return a;
}

}  // namespace mask
