// How a UI text label draws: the quads of its shared layout (engine/text/TextLayout), with its
// font's atlas as its texture.
#include "engine/core/Transform.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Whether any glyph quad of the layout reaches into the world rect `clip`.
bool glyphsReach(const TextLayout& laid, const glm::mat4& m, const Rect& clip) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const TextCharacter& c : laid.characters()) {
        if (c.quad < 0 || c.material != 0) continue;
        for (int k = 0; k < 4; ++k) {
            const glm::vec2 p = glm::vec2(m * glm::vec4(c.corner(k), 0.0f, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    return lo.x < clip.xMax() && hi.x > clip.x && lo.y < clip.yMax() && hi.y > clip.y;
}

}  // namespace

void Text::emit(DrawSink& sink) {
    if (!material() || !rectTransform()) return;
    BatchKey key = batchKey();
    const bool rectOutside = outsideClip(key);
    const TextLayout* laid = layout();
    if (!laid || laid->quadCount(0) == 0) return;
    const glm::mat4& m = transform()->localToWorldMatrix();
    // Glyphs may overflow the rectangle (an overflowing line, a marquee): the rectangle alone
    // being outside the clip does not hide them.
    if (rectOutside && !glyphsReach(*laid, m, key.clip)) return;
    const DrawSink::Span s = sink.append(size_t(laid->quadCount(0)) * 4, size_t(laid->quadCount(0)) * 6);
    size_t v = 0, i = 0;
    for (const TextCharacter& c : laid->characters()) {
        if (c.quad < 0 || c.material != 0) continue;
        const glm::vec4 colour = glm::vec4(c.color) / 255.0f;
        const uint32_t b = s.base + uint32_t(v);
        for (int k = 0; k < 4; ++k, ++v) {
            DrawVertex& d = s.vertices[v];
            d.local = glm::vec3(c.corner(k), 0.0f);
            d.position = glm::vec3(m * glm::vec4(d.local, 1.0f));
            d.uv = c.uv[k];
            d.color = colour;
            d.uv2 = glm::vec2(0.0f);
        }
        for (uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u}) s.indices[i++] = b + k;
    }
    // A later label's new glyphs may replace the atlas before this batch is drawn: the one
    // these glyphs were placed in stays alive until then.
    const std::shared_ptr<Texture>& atlas = resolvedFont()->texture();
    sink.pin(atlas);
    key.mainTexture = atlas.get();
    sink.join(key, uint32_t(i));
}

}  // namespace engine
