// How a UI graphic draws: its quads in its rect transform's space with its colour, material
// and main texture; graphics under rect masks are cut to their rect.
#include "engine/render/Texture.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

BatchKey Graphic::batchKey() const {
    BatchKey key{material(), mainTexture(), nullptr, false, {}, -1};
    key.clipped = clipRect(key.clip);
    return key;
}

glm::mat4 Graphic::drawableMatrix() const { return transform()->localToWorldMatrix(); }

bool Graphic::outsideClip(const BatchKey& key) const {
    if (!key.clipped) return false;
    const RectTransform* rt = rectTransform();
    if (!rt) return false;
    const Rect r = rt->worldRect();
    const Rect& c = key.clip;
    return !(r.x < c.xMax() && r.xMax() > c.x && r.y < c.yMax() && r.yMax() > c.y);
}

void Graphic::emit(DrawSink& sink) {
    if (!material()) return;
    const BatchKey key = batchKey();
    if (outsideClip(key)) return;
    SpriteGeometry& g = sink.geometryScratch();
    buildGeometry(g);
    const size_t before = sink.indices().size();
    sink.quads(g, transform()->localToWorldMatrix(), color);
    sink.join(key, uint32_t(sink.indices().size() - before));
}

}  // namespace engine
