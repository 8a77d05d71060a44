// Meshes: vertex streams (uv2 reaches shaders as the second texture coordinates), triangles and
// bounds, built on the CPU and written into each frame's vertex stream by their drawables.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"
#include "engine/render/RenderBounds.h"

namespace engine {

class Mesh : public Object {
    SLOT_CLASS(Mesh)
public:
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec2> uv2;
    std::vector<glm::vec4> colors;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;
    std::vector<int> triangles;

    // After writing the streams: checks them and bumps the version. False (and the mesh left
    // as it was written) when a triangle names a vertex that does not exist or a stream's
    // length differs from the vertex count.
    bool apply(std::string* error = nullptr);
    // A mesh declaration (".mesh.json"): "vertices" [[x, y, z] ...], "triangles" [i ...] and
    // optional "uv" [[u, v] ...], "colors" [[r, g, b, a] ...], "normals", "name" (default: the
    // file's base name). None, with the field and what is wrong in `error`, on a bad one.
    static std::shared_ptr<Mesh> Parse(std::string_view json, std::string_view sourceName, std::string* error);
    void clear();
    void recalculateBounds();
    const RenderBounds& bounds() const { return bounds_; }
    void setBounds(const RenderBounds& b) { bounds_ = b; }
    // Kept as the scripts' hint only: every mesh, dynamic or not, is written into its view's one
    // vertex stream each frame (so neighbours share draw calls); nothing keeps per-mesh GPU buffers.
    void markDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    uint64_t version() const { return version_; }

private:
    RenderBounds bounds_;
    bool dynamic_ = false;
    uint64_t version_ = 0;
};

}  // namespace engine
