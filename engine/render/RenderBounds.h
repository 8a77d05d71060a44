// Axis-aligned boxes: centre and half extents.
#pragma once
#include <glm/glm.hpp>

namespace engine {

// Stores a box as centre and half extents and derives its corners from them; the default box is
// the single point at the origin, which contains() accepts because faces count as inside.
struct RenderBounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    // Needs lo <= hi on each axis, or the extents turn negative and contains() refuses every
    // point.
    static RenderBounds fromMinMax(const glm::vec3& lo, const glm::vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    bool contains(const glm::vec3& p) const {
        const glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // The box around this one carried through `m` (rotation and scale included).
    RenderBounds transformed(const glm::mat4& m) const {
        const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
        const glm::mat3 a(m);
        // Extents (2, 1, 0) under a quarter turn about z become (1, 2, 0).
        const glm::vec3 e = glm::abs(a[0]) * extents.x + glm::abs(a[1]) * extents.y + glm::abs(a[2]) * extents.z;
        return {c, e};
    }
    friend bool operator==(const RenderBounds& a, const RenderBounds& b) { return a.center == b.center && a.extents == b.extents; }
};

}  // namespace engine
