// Mesh checks and bounds.
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

const ClassInfo& Mesh::staticClass() {
    static const ClassInfo& c = ClassBuilder<Mesh>("Mesh").done();
    return c;
}
SLOT_REGISTER(Mesh);

bool Mesh::apply(std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = "mesh '" + name() + "': " + what;
        return false;
    };
    const size_t n = vertices.size();
    auto check = [&](size_t len, const char* stream) { return len == 0 || len == n ? true : fail(std::string(stream) + " has " + std::to_string(len) + " entries for " + std::to_string(n) + " vertices"); };
    if (!check(uv.size(), "uv") || !check(uv2.size(), "uv2") || !check(colors.size(), "colors") ||
        !check(normals.size(), "normals") || !check(tangents.size(), "tangents"))
        return false;
    if (triangles.size() % 3 != 0) return fail("triangles is not a multiple of three");
    for (int i : triangles)
        if (i < 0 || size_t(i) >= n) return fail("triangle index " + std::to_string(i) + " out of range");
    recalculateBounds();
    ++version_;
    return true;
}

void Mesh::clear() {
    vertices.clear();
    uv.clear();
    uv2.clear();
    colors.clear();
    normals.clear();
    tangents.clear();
    triangles.clear();
    bounds_ = {};
    ++version_;
}

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    glm::vec3 lo = vertices[0], hi = vertices[0];
    for (const auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = RenderBounds::fromMinMax(lo, hi);
}

}  // namespace engine
