// How a UI text label draws: its font from the world's UI text fonts, its glyph quads from the
// UI text layout in its rect, with the font's atlas as its texture.
#include "engine/core/World.h"
#include "engine/scene/Transform.h"
#include "engine/text/Font.h"
#include "engine/text/UiTextFonts.h"
#include "engine/text/UiTextLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// Layout storage shared by every label a sink draws, and the fonts of the world it draws (a
// sink's scratch is cleared when it is given another world).
struct TextScratch {
    UiTextLayout layout;
    TextQuads quads;
    World* world = nullptr;
    UiTextFonts* fonts = nullptr;
};
}  // namespace

void Text::emit(DrawSink& sink) {
    World* w = world();
    const RectTransform* rt = rectTransform();
    if (!material() || !w || !rt) return;
    BatchKey key = batchKey();
    if (outsideClip(key)) return;
    TextScratch& scratch = sink.scratch<TextScratch>();
    if (scratch.world != w) {
        scratch.world = w;
        scratch.fonts = &UiTextFonts::of(*w);
    }
    Font* font = scratch.fonts->fontFor(*this);
    if (!font) return;
    scratch.layout.build(*this, *font, rt->rect(), scratch.quads);
    const TextQuads& q = scratch.quads;
    if (q.indices.empty()) return;
    const glm::mat4& m = transform()->localToWorldMatrix();
    const DrawSink::Span s = sink.append(q.positions.size(), q.indices.size());
    for (size_t i = 0; i < q.positions.size(); ++i) {
        DrawVertex& v = s.vertices[i];
        v.local = q.positions[i];
        v.position = glm::vec3(m * glm::vec4(v.local, 1.0f));
        v.uv = q.uvs[i];
        v.color = q.colors[i];
        v.uv2 = glm::vec2(0.0f);
    }
    for (size_t i = 0; i < q.indices.size(); ++i) s.indices[i] = s.base + q.indices[i];
    // A later label's new glyphs may replace the atlas before this batch is drawn: the one
    // these glyphs were placed in stays alive until then.
    const std::shared_ptr<Texture>& atlas = font->texture();
    sink.pin(atlas);
    key.mainTexture = atlas.get();
    sink.join(key, uint32_t(q.indices.size()));
}

}  // namespace engine
