// The draw sink: streams written in place into reused storage, batches merged with their
// neighbours, and the writers sprites, meshes and texts share.
#include "engine/render/DrawSink.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PropertySheet.h"
#include "engine/render/SpriteGeometry.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// A missing block and a present one count as different, whatever the present one holds.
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
    // The clip rect matters only when both pieces are clipped; a rect left over in an unclipped
    // key does not split a batch.
    return a.mainTexture == b.mainTexture && a.space == b.space && a.clipped == b.clipped &&
           (!a.clipped || a.clip == b.clip) && sameMaterial(a.material, b.material) && sameValues(a.block, b.block);
}

}  // namespace

void Drawable::removeGeometryModifier(const GeometryModifier* m) {
    std::erase_if(modifiers_, [m](const std::shared_ptr<GeometryModifier>& p) { return p.get() == m; });
}

DrawSink::DrawSink() = default;
DrawSink::~DrawSink() = default;

// Resets what belongs to one view. The scratch storage, sprite geometry and list of refused meshes
// carry over to the next.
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
    // Nothing to modify, or nothing written. Otherwise the pointer is formed from `first` after
    // the emit, because growing the stream may have moved it.
    if (d.geometryModifiers().empty() || vertices_.size() == first) return;
    const glm::mat4 m = d.drawableMatrix();
    for (const auto& modifier : d.geometryModifiers())
        if (modifier) modifier->modify(vertices_.data() + first, vertices_.size() - first, m);
}

// The pointers are taken after both resizes and hold only until the streams next grow. The caller
// must fill every new vertex, since its constructor leaves it unset.
DrawSink::Span DrawSink::append(size_t vertexCount, size_t indexCount) {
    const size_t base = vertices_.size(), firstIndex = indices_.size();
    vertices_.resize(base + vertexCount);
    indices_.resize(firstIndex + indexCount);
    return {vertices_.data() + base, indices_.data() + firstIndex, uint32_t(base)};
}

// Call it after the indices are written: with 18 indices in the stream and a count of 6, the new
// batch starts at 12. Merging only extends the last batch's count, so indices must not be left
// unjoined between two calls.
void DrawSink::join(BatchKey key, uint32_t indexCount) {
    if (indexCount == 0) return;
    // The sink's current space replaces whatever the caller put in the key.
    key.space = space_;
    // Only the last batch is tried, which preserves drawing order: keys A, B, A make three
    // batches.
    if (!batches_.empty() && sameBatch(batches_.back().key, key)) {
        batches_.back().indexCount += indexCount;
        return;
    }
    batches_.push_back({key, uint32_t(indices_.size() - indexCount), indexCount});
}

// The hottest loop of a sprite frame: storage grown once, then written in place, and the
// transform applied as the affine map it is (no fourth row).
void DrawSink::quads(const SpriteGeometry& g, const glm::mat4& m, glm::vec4 colour, glm::vec2 flip) {
    // Vertices without a texture coordinate get zero, so a short `uvs` is allowed.
    const size_t n = g.positions.size(), uvs = std::min(n, g.uvs.size()), ni = g.indices.size();
    const Span s = append(n, ni);
    const glm::vec3 c0 = glm::vec3(m[0]), c1 = glm::vec3(m[1]), c2(m[2]), c3(m[3]);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 p(g.positions[i].x * flip.x, g.positions[i].y * flip.y, g.positions[i].z);
        DrawVertex& v = s.vertices[i];
        v.position = c0 * p.x + c1 * p.y + c2 * p.z + c3;
        v.uv = i < uvs ? g.uvs[i] : glm::vec2(0.0f);
        v.color = colour;
        // Stored after the flip, so `m` still maps `local` to `position`, as the modifiers expect.
        v.local = p;
        v.uv2 = glm::vec2(0.0f);
    }
    // Geometry indices count from its own first vertex: 0, 1, 2 become 8, 9, 10 when the stream
    // already held 8 vertices.
    for (size_t i = 0; i < ni; ++i) s.indices[i] = s.base + g.indices[i];
}

bool DrawSink::meshVertices(const Mesh& mesh, const glm::mat4& m, const Material& material, glm::vec4 tint) {
    const size_t n = mesh.vertices.size();
    // The triangles are checked before anything is appended, so a refused mesh leaves the streams
    // untouched.
    for (int i : mesh.triangles)
        if (i < 0 || size_t(i) >= n) {
            // `insert` reports true only for a mesh not yet in the set, which limits the log to
            // one line per mesh across views.
            if (refused_.insert(&mesh).second)
                Log::error("render: mesh '" + mesh.name() + "' refused: triangle index " + std::to_string(i) + " outside its " +
                           std::to_string(n) + " vertices (material '" + material.name() + "')");
            return false;
        }
    const Span s = append(n, 0);
    for (size_t i = 0; i < n; ++i) {
        DrawVertex& v = s.vertices[i];
        v.local = mesh.vertices[i];
        v.position = glm::vec3(m * glm::vec4(v.local, 1.0f));
        v.uv = i < mesh.uv.size() ? mesh.uv[i] : glm::vec2(0.0f);
        v.color = (i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.0f)) * tint;
        v.uv2 = i < mesh.uv2.size() ? mesh.uv2[i] : glm::vec2(0.0f);
    }
    return true;
}

bool DrawSink::mesh(const Mesh& mesh, const glm::mat4& m, const Material& material, glm::vec4 tint) {
    // Taken before the vertices are appended, so it is the index of the mesh's first vertex.
    const uint32_t base = uint32_t(vertices_.size());
    if (!meshVertices(mesh, m, material, tint)) return false;
    // Adds indices but no batch; the caller still has to `join` them.
    const Span s = append(0, mesh.triangles.size());
    for (size_t k = 0; k < mesh.triangles.size(); ++k) s.indices[k] = base + uint32_t(mesh.triangles[k]);
    return true;
}

// Made on first use and shared by every caller, so it may still hold the geometry of the previous
// one.
SpriteGeometry& DrawSink::geometryScratch() {
    if (!geometry_) geometry_ = std::make_unique<SpriteGeometry>();
    return *geometry_;
}

void DrawSink::pin(const std::shared_ptr<Texture>& t) {
    // Only the last pin is compared, which drops runs of one texture; a repeat further back merely
    // holds another reference. `begin` releases them.
    if (t && (pinned_.empty() || pinned_.back() != t)) pinned_.push_back(t);
}

void DrawSink::beginSpace(const glm::mat4& worldToCanvas) {
    // The index the matrix is about to take, 0 for the first space of a view. Each call makes a
    // new index, so batches from two calls do not join even when their matrices are equal.
    space_ = int(spaces_.size());
    spaces_.push_back(worldToCanvas);
}

}  // namespace engine
