// How a sprite renderer draws: its sprite's quads (simple, sliced or tiled) through its
// transform, mirrored by its flips, tinted by its colour, with the sprite's texture.
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Transform.h"

namespace engine {

void SpriteRenderer::emitOwn(DrawSink& sink) {
    Material* material = sharedMaterial();
    if (!material || !sprite_) return;
    BatchKey key = batchKey(material);
    key.mainTexture = sprite_->texture();
    const size_t before = sink.indices().size();
    sink.quads(geometry(), transform()->localToWorldMatrix(), color_, {flipX_ ? -1.0f : 1.0f, flipY_ ? -1.0f : 1.0f});
    sink.join(key, uint32_t(sink.indices().size() - before));
}

}  // namespace engine
