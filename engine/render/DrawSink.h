// What drawables emit into: one vertex and index stream per view, cut into batches by what
// makes neighbours one draw call. GL-free; a backend turns the batches into draw calls. Each
// drawable's geometry passes through its modifiers after it is emitted and before it is drawn.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Value.h"

namespace engine {

class Camera;
class Component;
class Material;
class Mesh;
class PropertySheet;
class Texture;
struct SpriteGeometry;

// The vertex every shader reads: the world position (attribute 0), texture coordinates (1),
// colour (2), the position in the drawable's own space (3, before its transform) and the
// second texture coordinates (4). The canvas-space position is `uWorldToCanvas * position`.
struct DrawVertex {
    // Left unset (DrawVertex{} too): every writer fills each vertex it appends, so growing the
    // stream writes nothing twice.
    DrawVertex() noexcept {}
    DrawVertex(glm::vec3 position_, glm::vec2 uv_, glm::vec4 color_, glm::vec3 local_, glm::vec2 uv2_)
        : position(position_), uv(uv_), color(color_), local(local_), uv2(uv2_) {}
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec3 local;
    glm::vec2 uv2;
};

// What makes two neighbouring pieces of geometry one draw call.
struct BatchKey {
    const Material* material = nullptr;
    const Texture* mainTexture = nullptr;  // a sprite's or graphic's own texture, over the material's
    const PropertySheet* block = nullptr;  // a renderer's property block, or none
    bool clipped = false;                  // drawn inside a world rect only (UI rect masks)
    Rect clip;
    int space = -1;                        // the world-to-canvas matrix of the batch, or none
};

struct DrawBatch {
    BatchKey key;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// The camera a view is collected for, as emitters need it (billboards face it).
struct DrawView {
    const Camera* camera = nullptr;  // none for screen-space overlays
    glm::mat4 viewProjection{1.0f};
    glm::vec3 right{1, 0, 0}, up{0, 1, 0};
};

// Rewrites a drawable's emitted vertices in place (curved strips, per-character offsets).
// `localToWorld` maps each vertex's `local` to its `position`.
class GeometryModifier {
public:
    virtual ~GeometryModifier() = default;
    virtual void modify(DrawVertex* vertices, size_t count, const glm::mat4& localToWorld) = 0;
};

// Anything drawn: emits its geometry into the sink. Modifiers run, in order, on what one
// emit wrote.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void emit(class DrawSink& sink) = 0;
    // The matrix modifiers get: the drawable's local to world.
    virtual glm::mat4 drawableMatrix() const { return glm::mat4(1.0f); }
    void addGeometryModifier(std::shared_ptr<GeometryModifier> m) { modifiers_.push_back(std::move(m)); }
    void removeGeometryModifier(const GeometryModifier* m);
    const std::vector<std::shared_ptr<GeometryModifier>>& geometryModifiers() const { return modifiers_; }

private:
    std::vector<std::shared_ptr<GeometryModifier>> modifiers_;
};

class DrawSink {
public:
    DrawSink();
    ~DrawSink();
    DrawSink(const DrawSink&) = delete;
    DrawSink& operator=(const DrawSink&) = delete;

    // Starts a view: no vertices, indices or batches; storage is kept.
    void begin(const DrawView& view);
    const DrawView& view() const { return view_; }

    // Emits one drawable and runs its modifiers over what it wrote.
    void add(Drawable& d);

    // Room for `vertexCount` vertices and `indexCount` indices at the end of the streams;
    // `base` is the index of the first new vertex.
    struct Span {
        DrawVertex* vertices;
        uint32_t* indices;
        uint32_t base;
    };
    Span append(size_t vertexCount, size_t indexCount);
    // The last `indexCount` indices are drawn with `key`: joined to the last batch when its
    // key is the same, else a batch of their own.
    void join(BatchKey key, uint32_t indexCount);

    // Writers the kinds share. Quads of sprite geometry through `m` (mirrored by `flip`).
    void quads(const SpriteGeometry& g, const glm::mat4& m, glm::vec4 colour, glm::vec2 flip = {1, 1});
    // A mesh's vertices through `m`, tinted; false (logged once per mesh) when a triangle names
    // a vertex that does not exist. Its triangles are appended only with `withTriangles`.
    bool meshVertices(const Mesh& mesh, const glm::mat4& m, const Material& material, glm::vec4 tint = glm::vec4(1.0f));
    bool mesh(const Mesh& mesh, const glm::mat4& m, const Material& material, glm::vec4 tint = glm::vec4(1.0f));

    // A texture the batches draw from stays alive until they are drawn (an atlas replaced as
    // a later label's glyphs grow it).
    void pin(const std::shared_ptr<Texture>& t);

    // Batches joined from now on carry this world-to-canvas matrix (a canvas's own space);
    // `endSpace` goes back to none.
    void beginSpace(const glm::mat4& worldToCanvas);
    void endSpace() { space_ = -1; }
    int space() const { return space_; }
    const std::vector<glm::mat4>& spaces() const { return spaces_; }

    // Storage a kind keeps from one view to the next (layout scratch, caches), made on first
    // ask and kept until `clearScratch` (a backend joining another world).
    template <class T>
    T& scratch() {
        static const char key = 0;
        for (auto& [k, p] : scratch_)
            if (k == &key) return *static_cast<T*>(p.get());
        auto made = std::make_shared<T>();
        T& ref = *made;
        scratch_.emplace_back(&key, std::move(made));
        return ref;
    }
    void clearScratch() { scratch_.clear(); }
    // Sprite geometry storage for kinds that build theirs per view.
    SpriteGeometry& geometryScratch();

    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    std::vector<DrawVertex>& vertices() { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    bool empty() const { return batches_.empty(); }

private:
    bool refuseMesh(const Mesh& mesh, const Material& material);  // logs once per mesh; false
    DrawView view_;
    std::vector<DrawVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<DrawBatch> batches_;
    std::vector<glm::mat4> spaces_;
    std::vector<std::shared_ptr<Texture>> pinned_;
    std::unordered_set<const Mesh*> refused_;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> scratch_;
    std::unique_ptr<SpriteGeometry> geometry_;
    int space_ = -1;
};

}  // namespace engine
