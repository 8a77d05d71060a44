// How a mesh renderer draws: its mesh filter's mesh through its transform, once with each of
// its materials (legacy text meshes are drawn this way too).
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Transform.h"

namespace engine {

void MeshRenderer::emitOwn(DrawSink& sink) {
    const Mesh* m = mesh();
    if (!m) return;
    // Each material draws the whole mesh once, in order (a shadow, then the mesh over it).
    const glm::mat4& toWorld = transform()->localToWorldMatrix();
    for (const auto& shared : sharedMaterials()) {
        Material* material = shared.get();
        if (!material) continue;
        const size_t before = sink.indices().size();
        if (!sink.mesh(*m, toWorld, *material)) return;
        sink.join(batchKey(material), uint32_t(sink.indices().size() - before));
    }
}

}  // namespace engine
