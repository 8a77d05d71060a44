// The base of everything drawn: shared materials (instanced on the first write through
// `material()`), a per-renderer property block, sorting, and world bounds cached behind the
// transform's version and the renderer's own.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/DrawSink.h"
#include "engine/render/RenderBounds.h"
#include "engine/render/Material.h"
#include "engine/render/PropertyBlock.h"

namespace engine {

class Renderer;

// Another component that makes a renderer's geometry (a skeleton meshing into its object's
// mesh renderer): the renderer emits through it while it is set.
class GeometrySource {
public:
    virtual ~GeometrySource() = default;
    virtual void emitFor(Renderer& renderer, DrawSink& sink) = 0;
};

class Renderer : public Component, public Drawable {
    SLOT_CLASS(Renderer)
public:
    // Sorting first: with the cached bounds, the first material and what the last draw list
    // was built from below, they share the few cache lines the per-frame draw walk reads.
    // The layer is its place in the world's sorting-layer table (0 is "Default").
    int sortingLayerID = 0;
    int sortingOrder = 0;

private:
    friend class RenderSystem;
    // What the last draw list was built from; a renderer still matching it needs no rebuild.
    int listedLayer_ = 0;
    const Material* firstMaterial_ = nullptr;
    const Material* listedMaterial_ = nullptr;
    int listedOrder_ = 0, listedQueue_ = 0;
    uint64_t version_ = 1;
    mutable uint64_t boundsVersion_ = 0, boundsTransformVersion_ = ~uint64_t(0);
    mutable const Transform* boundsTransform_ = nullptr;
    mutable RenderBounds bounds_;
    mutable uint64_t boundsStamp_ = 1;  // bumped whenever bounds_ is recomputed
    uint64_t listedBounds_ = 0;
    size_t drawIndex_ = 0;              // position in the render system's walk
    size_t listIndex_ = ~size_t(0);     // position in the draw list, if there
    // The last visibility test: valid while the bounds and the camera are the same.
    uint64_t cullBounds_ = 0, cullCamera_ = 0;
    float cullDepth_ = 0;
    bool cullVisible_ = false;

public:

    Material* sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0].get(); }
    void setSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> ms);
    // This renderer's own copy of its first material, made on the first call; later calls
    // give the same copy until a new shared material is set.
    Material* material();
    bool hasInstancedMaterial() const { return instanced_; }

    // The block is copied in and out, as the drawing backend reads it once per draw.
    void getPropertyBlock(PropertyBlock& out) const { static_cast<PropertySheet&>(out) = block_; }
    void setPropertyBlock(const PropertyBlock& block) { block_ = block; }
    void clearPropertyBlock() { block_.clear(); }
    bool hasPropertyBlock() const { return !block_.empty(); }
    const PropertyBlock& propertyBlock() const { return block_; }

    // By name or id: either must be in the world's sorting-layer table; an unknown one throws
    // std::invalid_argument naming it and changes nothing.
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void setSortingLayerName(const std::string& name);
    void setSortingLayerID(int id);

    // Draws the renderer's geometry (through its geometry source when one is set).
    void emit(DrawSink& sink) override;
    glm::mat4 drawableMatrix() const override;
    // The kind's own geometry; nothing for a plain renderer.
    virtual void emitOwn(DrawSink& /*sink*/) {}
    void setGeometrySource(GeometrySource* source) { source_ = source; }
    GeometrySource* geometrySource() const { return source_; }
    // The batch key of this renderer with `material`: its property block, no texture of its own.
    BatchKey batchKey(const Material* material) const { return {material, nullptr, hasPropertyBlock() ? &block_ : nullptr, false, {}, -1}; }

    // World-space box; recomputed only when the transform or the renderer changed.
    const RenderBounds& bounds() const;
    // Bumped whenever the local geometry changes (sprite, size, draw mode): with the
    // transform's version, whether anything drawn of this renderer may have moved.
    uint64_t version() const { return version_; }
    virtual RenderBounds localBounds() const { return {}; }

    void onEnabled() override;
    void onDisabled() override;

protected:
    // Renderers call this when their local geometry changes.
    void markChanged() { ++version_; }

private:
    std::vector<std::shared_ptr<Material>> materials_;
    bool instanced_ = false;
    PropertyBlock block_;
    std::string sortingLayerName_ = "Default";
    GeometrySource* source_ = nullptr;
};

}  // namespace engine
