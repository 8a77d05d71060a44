// Simple, sliced and tiled sprite geometry as a grid of axis segments.
#include "engine/render/SpriteGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"

namespace engine {

namespace {

struct Segment {
    float p0, p1, t0, t1;  // position and texture coordinate range
};

// Square root of the quad cap per axis keeps the grid under the cap in total.
constexpr int maxAxisTiles = 126;

// Up to a fixed number of segments per axis without allocating.
struct Axis {
    Segment seg[maxAxisTiles + 2];
    int n = 0;
    void add(float p0, float p1, float t0, float t1) {
        if (p1 - p0 > 1e-7f && n < maxAxisTiles + 2) seg[n++] = {p0, p1, t0, t1};
    }
};

// One axis: total length `len`, borders b0/b1 and the sprite's own length `own` (all units),
// texture range t0..t1 with the border share of it.
void axis(Axis& a, bool tiled, float len, float b0, float b1, float own, float t0, float t1, int cap) {
    a.n = 0;
    const float tb0 = own > 0 ? (t1 - t0) * b0 / own : 0, tb1 = own > 0 ? (t1 - t0) * b1 / own : 0;
    // Borders wider than the drawn size shrink together; the middle then vanishes.
    if (b0 + b1 > len) {
        const float k = (b0 + b1) > 0 ? len / (b0 + b1) : 0;
        a.add(0, b0 * k, t0, t0 + tb0);
        a.add(b0 * k, len, t1 - tb1, t1);
        return;
    }
    a.add(0, b0, t0, t0 + tb0);
    const float m0 = b0, m1 = len - b1, c0 = t0 + tb0, c1 = t1 - tb1;
    const float tile = own - b0 - b1;
    if (!tiled || tile <= 1e-6f || std::ceil((m1 - m0) / tile) > float(cap)) {
        a.add(m0, m1, c0, c1);
    } else {
        for (float p = m0; p < m1 - 1e-6f; p += tile) {
            const float end = std::min(p + tile, m1);
            a.add(p, end, c0, c0 + (c1 - c0) * (end - p) / tile);
        }
    }
    a.add(len - b1, len, t1 - tb1, t1);
}

}  // namespace

namespace {

void build(const Sprite& sprite, SpriteDrawMode mode, bool borders, glm::vec2 size, SpriteGeometry& out, glm::vec2 pivot) {
    out.clear();
    const float ppu = sprite.pixelsPerUnit();
    const Rect& r = sprite.rect();
    const glm::vec4 uv = sprite.uvRect();
    if (pivot.x < 0) pivot = r.width > 0 && r.height > 0 ? sprite.pivot() / r.size() : glm::vec2(0.5f);
    const glm::vec2 own = r.size() / ppu;
    if (mode == SpriteDrawMode::Simple) size = own;
    const glm::vec4 b = mode == SpriteDrawMode::Simple || !borders ? glm::vec4(0.0f) : sprite.border() / ppu;
    const bool tiled = mode == SpriteDrawMode::Tiled;
    const int cap = maxAxisTiles;
    Axis xs, ys;
    axis(xs, tiled, std::abs(size.x), b.x, b.z, own.x, uv.x, uv.x + uv.z, cap);
    axis(ys, tiled, std::abs(size.y), b.y, b.w, own.y, uv.y, uv.y + uv.w, cap);
    const glm::vec2 origin = -pivot * glm::abs(size);
    const size_t quads = size_t(xs.n) * size_t(ys.n);
    out.positions.reserve(quads * 4);
    out.uvs.reserve(quads * 4);
    out.indices.reserve(quads * 6);
    for (int j = 0; j < ys.n; ++j) {
        const Segment& y = ys.seg[j];
        for (int i = 0; i < xs.n; ++i) {
            const Segment& x = xs.seg[i];
            const auto base = static_cast<uint32_t>(out.positions.size());
            out.positions.emplace_back(origin.x + x.p0, origin.y + y.p0, 0.0f);
            out.positions.emplace_back(origin.x + x.p0, origin.y + y.p1, 0.0f);
            out.positions.emplace_back(origin.x + x.p1, origin.y + y.p1, 0.0f);
            out.positions.emplace_back(origin.x + x.p1, origin.y + y.p0, 0.0f);
            out.uvs.emplace_back(x.t0, y.t0);
            out.uvs.emplace_back(x.t0, y.t1);
            out.uvs.emplace_back(x.t1, y.t1);
            out.uvs.emplace_back(x.t1, y.t0);
            for (uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u}) out.indices.push_back(base + k);
        }
    }
}

}  // namespace

void buildSpriteGeometry(const Sprite& sprite, SpriteDrawMode mode, glm::vec2 size, SpriteGeometry& out,
                         glm::vec2 pivot) {
    build(sprite, mode, true, size, out, pivot);
}

void buildStretchedSpriteGeometry(const Sprite& sprite, glm::vec2 size, SpriteGeometry& out, glm::vec2 pivot) {
    build(sprite, SpriteDrawMode::Sliced, false, size, out, pivot);
}

}  // namespace engine
