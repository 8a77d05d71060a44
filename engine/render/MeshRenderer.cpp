// Mesh filters and mesh renderers.
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Connects a mesh renderer to the mesh held by the filter on its scene object. The renderer looks
// the filter up once and remembers it, but reads the filter's mesh anew each time, so a replaced
// mesh is picked up. Bounds follow the mesh's version, which is compared whenever the current
// bounds are asked for.
const ClassInfo& MeshFilter::staticClass() {
    static const ClassInfo& c = ClassBuilder<MeshFilter>("MeshFilter").base<Component>().field("sharedMesh", &MeshFilter::sharedMesh).done();
    return c;
}
SLOT_REGISTER(MeshFilter);

Mesh* MeshFilter::mesh() {
    if (!sharedMesh) {
        sharedMesh = std::make_shared<Mesh>();
        sharedMesh->setName(sceneObject() ? sceneObject()->name() + " mesh" : "mesh");
    }
    return sharedMesh.get();
}

const ClassInfo& MeshRenderer::staticClass() {
    static const ClassInfo& c = ClassBuilder<MeshRenderer>("MeshRenderer").base<Renderer>().done();
    return c;
}
SLOT_REGISTER(MeshRenderer);

MeshRenderer::MeshRenderer() { setSharedMaterial(Material::defaultSprite()); }

Mesh* MeshRenderer::mesh() const {
    MeshFilter* f = filter_.get();
    if (!f) {
        SceneObject* o = sceneObject();
        f = o ? o->getComponent<MeshFilter>() : nullptr;
        filter_.reset(f);
    }
    return f ? f->sharedMesh.get() : nullptr;
}

RenderBounds MeshRenderer::localBounds() const {
    const Mesh* m = mesh();
    return m ? m->bounds() : RenderBounds{};
}

const RenderBounds& MeshRenderer::currentBounds() {
    const Mesh* m = mesh();
    const uint64_t v = m ? m->version() : 0;
    // The remembered version starts as all ones, so the first call marks a change even without a
    // mesh, whose version counts as 0.
    if (v != meshVersion_) {
        meshVersion_ = v;
        markChanged();
    }
    return bounds();
}

}  // namespace engine
