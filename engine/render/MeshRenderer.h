// Draws the mesh of the object's mesh filter with its shared materials.
#pragma once
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;
class MeshFilter;

class MeshRenderer : public Renderer {
    SLOT_CLASS(MeshRenderer)
public:
    MeshRenderer();
    Mesh* mesh() const;
    RenderBounds localBounds() const override;
    void emitOwn(DrawSink& sink) override;
    // The mesh's bounds are read when asked, as meshes change without telling their renderer.
    const RenderBounds& currentBounds();

private:
    uint64_t meshVersion_ = ~uint64_t(0);
    // The filter found last, looked up again once it is destroyed (drawing asks every frame).
    mutable Ref<MeshFilter> filter_;
};

}  // namespace engine
