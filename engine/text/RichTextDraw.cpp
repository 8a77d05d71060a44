// How a rich-text label draws: the font's mesh, then the inline sprites' mesh, each with its
// material and the label's property block, through the label's transform.
#include "engine/core/Transform.h"
#include "engine/text/RichText.h"

namespace engine {

void RichText::emitOwn(DrawSink& sink) {
    refreshIfAtlasChanged();
    const glm::mat4& m = transform()->localToWorldMatrix();
    for (size_t k = 0; k < info_.meshInfo.size() && k < materials_.size(); ++k) {
        const Material* material = materials_[k].get();
        const Mesh* mesh = info_.meshInfo[k].mesh.get();
        if (!material || !mesh || mesh->triangles.empty()) continue;
        const size_t before = sink.indices().size();
        if (!sink.mesh(*mesh, m, *material)) continue;
        sink.join(batchKey(material), uint32_t(sink.indices().size() - before));
    }
}

}  // namespace engine
