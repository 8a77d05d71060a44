// The draw sink: streams written in place into reused storage, batches merged with their
// neighbours, and the writers sprites, meshes and texts share.
#include "engine/render/DrawSink.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PropertySheet.h"
#include "engine/render/SpriteGeometry.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

bool sameValues(const PropertySheet* a, const PropertySheet* b) {
    if (a == b) return true;
    return a && b && a->sameValues(*b);
}

// Two copies of one material with equal values (labels each clipping with its own copy) draw
// alike and so join one batch.
bool sameMaterial(const Material* a, const Material* b) {
    if (a == b) return true;
    return a && b && a->drawsLike(*b);
}

bool sameBatch(const BatchKey& a, const BatchKey& b) {
    return a.mainTexture == b.mainTexture && a.space == b.space && a.clipped == b.clipped &&
           (!a.clipped || a.clip == b.clip) && sameMaterial(a.material, b.material) && sameValues(a.block, b.block);
}

}  // namespace

void Drawable::removeGeometryModifier(const GeometryModifier* m) {
    std::erase_if(modifiers_, [m](const std::shared_ptr<GeometryModifier>& p) { return p.get() == m; });
}

DrawSink::DrawSink() = default;
DrawSink::~DrawSink() = default;

void DrawSink::begin(const DrawView& view) {
    view_ = view;
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    spaces_.clear();
    pinned_.clear();
    space_ = -1;
}

void DrawSink::add(Drawable& d) {
    const size_t first = vertices_.size();
    d.emit(*this);
    if (d.geometryModifiers().empty() || vertices_.size() == first) return;
    const glm::mat4 m = d.drawableMatrix();
    for (const auto& modifier : d.geometryModifiers())
        if (modifier) modifier->modify(vertices_.data() + first, vertices_.size() - first, m);
}

DrawSink::Span DrawSink::append(size_t vertexCount, size_t indexCount) {
    const size_t base = vertices_.size(), firstIndex = indices_.size();
    vertices_.resize(base + vertexCount);
    indices_.resize(firstIndex + indexCount);
    return {vertices_.data() + base, indices_.data() + firstIndex, uint32_t(base)};
}

void DrawSink::join(BatchKey key, uint32_t indexCount) {
    if (indexCount == 0) return;
    key.space = space_;
    if (!batches_.empty() && sameBatch(batches_.back().key, key)) {
        batches_.back().indexCount += indexCount;
        return;
    }
    batches_.push_back({key, uint32_t(indices_.size() - indexCount), indexCount});
}

// The hottest loop of a sprite frame: storage grown once, then written in place, and the
// transform applied as the affine map it is (no fourth row).
void DrawSink::quads(const SpriteGeometry& g, const glm::mat4& m, glm::vec4 colour, glm::vec2 flip) {
    const size_t n = g.positions.size(), uvs = std::min(n, g.uvs.size()), ni = g.indices.size();
    const Span s = append(n, ni);
    const glm::vec3 c0 = glm::vec3(m[0]), c1 = glm::vec3(m[1]), c2(m[2]), c3(m[3]);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 p(g.positions[i].x * flip.x, g.positions[i].y * flip.y, g.positions[i].z);
        DrawVertex& v = s.vertices[i];
        v.position = c0 * p.x + c1 * p.y + c2 * p.z + c3;
        v.uv = i < uvs ? g.uvs[i] : glm::vec2(0.0f);
        v.color = colour;
        v.local = p;
        v.uv2 = glm::vec2(0.0f);
    }
    for (size_t i = 0; i < ni; ++i) s.indices[i] = s.base + g.indices[i];
}

namespace {

// A vertex count as the bound indices are compared with (no mesh comes near the int range).
int indexBound(size_t vertexCount) { return int(std::min<size_t>(vertexCount, size_t(std::numeric_limits<int>::max()))); }

// Whether a triangle names a vertex outside [0, vertexCount): comparisons or'ed together, which
// the compiler turns into vector compares.
bool anyOutside(const std::vector<int>& triangles, size_t vertexCount) {
    const int n = indexBound(vertexCount);
    int bad = 0;
    for (const int i : triangles) bad |= int(i < 0) | int(i >= n);
    return bad != 0;
}

// The transform applied as the affine map it is, summed as the full product sums it, so
// positions come out the same to the bit.
void writeMeshVertices(const Mesh& mesh, const glm::mat4& m, glm::vec4 tint, DrawVertex* out) {
    const size_t n = mesh.vertices.size();
    const glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]), c3(m[3]);
    const glm::vec3* local = mesh.vertices.data();
    const size_t nuv = mesh.uv.size(), ncolor = mesh.colors.size(), nuv2 = mesh.uv2.size();
    if (nuv == n && ncolor == 0 && nuv2 == 0) {
        // The usual mesh (positions and one set of texture coordinates): no per-vertex choices.
        const glm::vec2* uv = mesh.uv.data();
        for (size_t i = 0; i < n; ++i) {
            DrawVertex& v = out[i];
            const glm::vec3 p = local[i];
            v.position = (c0 * p.x + c1 * p.y) + (c2 * p.z + c3);
            v.uv = uv[i];
            v.color = tint;
            v.local = p;
            v.uv2 = glm::vec2(0.0f);
        }
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        DrawVertex& v = out[i];
        const glm::vec3 p = local[i];
        v.local = p;
        v.position = (c0 * p.x + c1 * p.y) + (c2 * p.z + c3);
        v.uv = i < nuv ? mesh.uv[i] : glm::vec2(0.0f);
        v.color = (i < ncolor ? mesh.colors[i] : glm::vec4(1.0f)) * tint;
        v.uv2 = i < nuv2 ? mesh.uv2[i] : glm::vec2(0.0f);
    }
}

}  // namespace

bool DrawSink::refuseMesh(const Mesh& mesh, const Material& material) {
    const size_t n = mesh.vertices.size();
    for (int i : mesh.triangles)
        if (i < 0 || size_t(i) >= n) {
            if (refused_.insert(&mesh).second)
                Log::error("render: mesh '" + mesh.name() + "' refused: triangle index " + std::to_string(i) + " outside its " +
                           std::to_string(n) + " vertices (material '" + material.name() + "')");
            break;
        }
    return false;
}

bool DrawSink::meshVertices(const Mesh& mesh, const glm::mat4& m, const Material& material, glm::vec4 tint) {
    const size_t n = mesh.vertices.size();
    if (anyOutside(mesh.triangles, n)) return refuseMesh(mesh, material);
    writeMeshVertices(mesh, m, tint, append(n, 0).vertices);
    return true;
}

bool DrawSink::mesh(const Mesh& mesh, const glm::mat4& m, const Material& material, glm::vec4 tint) {
    const size_t n = mesh.vertices.size(), nt = mesh.triangles.size();
    const size_t firstVertex = vertices_.size(), firstIndex = indices_.size();
    const Span s = append(n, nt);
    // Indices are written and checked in one pass; a bad one takes back what was appended.
    const int bound = indexBound(n);
    const uint32_t base = s.base;
    int bad = 0;
    const int* __restrict t = mesh.triangles.data();
    uint32_t* __restrict out = s.indices;
    size_t k = 0;
    // Four at a time in vector registers (the compiler's vector types, on every target), then
    // the rest one by one.
    using Int4 = int __attribute__((vector_size(16)));
    Int4 bad4 = {0, 0, 0, 0};
    const Int4 bound4 = {bound, bound, bound, bound}, base4 = {int(base), int(base), int(base), int(base)};
    for (; k + 4 <= nt; k += 4) {
        Int4 i4;
        std::memcpy(&i4, t + k, sizeof i4);
        bad4 |= (i4 < 0) | (i4 >= bound4);
        const Int4 o4 = i4 + base4;
        std::memcpy(out + k, &o4, sizeof o4);
    }
    bad = bad4[0] | bad4[1] | bad4[2] | bad4[3];
    for (; k < nt; ++k) {
        bad |= int(t[k] < 0) | int(t[k] >= bound);
        out[k] = base + uint32_t(t[k]);
    }
    if (bad) {
        vertices_.resize(firstVertex);
        indices_.resize(firstIndex);
        return refuseMesh(mesh, material);
    }
    writeMeshVertices(mesh, m, tint, s.vertices);
    return true;
}

SpriteGeometry& DrawSink::geometryScratch() {
    if (!geometry_) geometry_ = std::make_unique<SpriteGeometry>();
    return *geometry_;
}

void DrawSink::pin(const std::shared_ptr<Texture>& t) {
    if (t && (pinned_.empty() || pinned_.back() != t)) pinned_.push_back(t);
}

void DrawSink::beginSpace(const glm::mat4& worldToCanvas) {
    space_ = int(spaces_.size());
    spaces_.push_back(worldToCanvas);
}

}  // namespace engine
