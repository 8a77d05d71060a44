// CPU geometry of a sprite drawn simple, sliced (nine regions, borders kept, the middle
// stretched) or tiled (borders kept, the middle repeated at the sprite's own size and the last
// tiles clipped at the edges with their texture coordinates cut to match). Rebuilding into
// the same object reuses its storage.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Sprite;

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

struct SpriteGeometry {
    std::vector<glm::vec3> positions;  // four per quad: bottom left, top left, top right, bottom right
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;     // two triangles per quad
    size_t quadCount() const { return positions.size() / 4; }
    void clear() {
        positions.clear();
        uvs.clear();
        indices.clear();
    }
};

// A tiled middle that would need more than 126 tiles along an axis is stretched instead.

// `size` is the drawn size in local units (ignored by Simple); `pivot` the normalized pivot
// (the sprite's own when negative).
void buildSpriteGeometry(const Sprite& sprite, SpriteDrawMode mode, glm::vec2 size, SpriteGeometry& out,
                         glm::vec2 pivot = glm::vec2(-1.0f));

// The whole sprite stretched over `size`, its borders ignored (one quad): what a simple or
// filled UI image draws.
void buildStretchedSpriteGeometry(const Sprite& sprite, glm::vec2 size, SpriteGeometry& out,
                                  glm::vec2 pivot = glm::vec2(-1.0f));

}  // namespace engine
