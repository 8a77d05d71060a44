// How a mesh renderer draws: its mesh filter's mesh through its transform with its first
// material (legacy text meshes are drawn this way too).
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Transform.h"

namespace engine {

void MeshRenderer::emitOwn(DrawSink& sink) {
    Material* material = sharedMaterial();
    const Mesh* m = mesh();
    if (!material || !m) return;
    const size_t before = sink.indices().size();
    if (!sink.mesh(*m, transform()->localToWorldMatrix(), *material)) return;
    sink.join(batchKey(material), uint32_t(sink.indices().size() - before));
}

}  // namespace engine
