// How skeletons draw: the posed mesh once, then each draw part's run of triangles with its
// material (the page's, its override, or the slot's own); neighbouring parts of one material
// share a batch. World skeletons draw through their mesh renderer, UI ones as a graphic.
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

namespace {

void emitParts(const SkeletonInstance& skeleton, const Mesh& mesh, const glm::mat4& m, BatchKey key, glm::vec4 tint,
               DrawSink& sink) {
    const uint32_t base = uint32_t(sink.vertices().size());
    if (!sink.meshVertices(mesh, m, *key.material, tint)) return;
    const Material* fallback = key.material;
    key.mainTexture = nullptr;  // each part's material brings its page
    for (const SkeletonInstance::DrawPart& part : skeleton.parts()) {
        key.material = part.material ? part.material.get() : fallback;
        if (part.indexCount <= 0 || part.firstIndex < 0 || size_t(part.firstIndex) + size_t(part.indexCount) > mesh.triangles.size())
            continue;
        const DrawSink::Span s = sink.append(0, size_t(part.indexCount));
        for (int k = 0; k < part.indexCount; ++k) s.indices[k] = base + uint32_t(mesh.triangles[size_t(part.firstIndex + k)]);
        sink.join(key, uint32_t(part.indexCount));
    }
}

void emitThrough(const SkeletonInstance& skeleton, Renderer& r, DrawSink& sink) {
    auto& renderer = static_cast<MeshRenderer&>(r);  // a skeleton is the source of mesh renderers only
    Material* material = renderer.sharedMaterial();
    const Mesh* mesh = renderer.mesh();
    if (!material || !mesh) return;
    if (skeleton.parts().empty()) return renderer.emitOwn(sink);
    emitParts(skeleton, *mesh, renderer.transform()->localToWorldMatrix(), renderer.batchKey(material), glm::vec4(1.0f), sink);
}

}  // namespace

void SkeletonAnimation::emitFor(Renderer& r, DrawSink& sink) {
    if (!drawnElsewhere_) emitThrough(instance_, r, sink);
}
void SkeletonAnimator::emitFor(Renderer& r, DrawSink& sink) { emitThrough(instance_, r, sink); }

void SkeletonGraphic::emit(DrawSink& sink) {
    if (instance_.parts().empty()) return Graphic::emit(sink);
    if (!material()) return;
    const BatchKey key = batchKey();
    if (outsideClip(key)) return;
    emitParts(instance_, *mesh_, transform()->localToWorldMatrix(), key, color, sink);
}

}  // namespace engine
