// Text mesh building: glyph quads per line, then the line and block offsets.
#include "engine/text/TextMesh.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Builds a string into quads in the mesh of the object's filter. onLateUpdate() compares the
// fields with the copy kept from the last build and calls rebuild() only on a difference.
// rebuild() lays the lines out from the left edge first, noting where each one's vertices begin,
// and shifts them once the widest line is known, since alignment and anchor depend on the whole
// block.
const ClassInfo& TextMesh::staticClass() {
    static const ClassInfo& c = ClassBuilder<TextMesh>("TextMesh")
                                    .base<Component>()
                                    .field("text", &TextMesh::text)
                                    .field("font", &TextMesh::font)
                                    .field("fontSize", &TextMesh::fontSize)
                                    .field("fontStyle", &TextMesh::fontStyle)
                                    .field("characterSize", &TextMesh::characterSize)
                                    .field("alignment", &TextMesh::alignment)
                                    .field("anchor", &TextMesh::anchor)
                                    .field("lineSpacing", &TextMesh::lineSpacing)
                                    .field("color", &TextMesh::color)
                                    .done();
    return c;
}
SLOT_REGISTER(TextMesh);

// Adds a mesh filter when the object has none, so merely asking for the mesh can change the
// object.
Mesh* TextMesh::mesh() {
    SceneObject* o = sceneObject();
    if (!o) return nullptr;
    auto* filter = o->getComponent<MeshFilter>();
    if (!filter) filter = o->addComponent<MeshFilter>();
    return filter->mesh();
}

// The atlas size counts because UVs already in the mesh fit only the atlas they were read from.
// fontStyle is left out, as the build doesn't use it.
bool TextMesh::changed() const {
    if (!everBuilt_) return true;
    const Built& b = built_;
    return b.text != text || b.font != font.get() || b.fontSize != fontSize || b.alignment != alignment ||
           b.anchor != anchor || b.characterSize != characterSize || b.lineSpacing != lineSpacing ||
           b.color != color || (font && (b.atlasW != font->atlasWidth() || b.atlasH != font->atlasHeight()));
}

void TextMesh::onLateUpdate() {
    if (changed()) rebuild();
}

void TextMesh::rebuild() {
    Mesh* m = mesh();
    if (!m) return;
    m->markDynamic();
    m->vertices.clear();
    m->uv.clear();
    m->colors.clear();
    m->triangles.clear();
    m->normals.clear();
    m->tangents.clear();
    m->uv2.clear();
    size_ = {0, 0};
    // Without a font the cleared mesh is still applied and recorded below, so the old text
    // disappears and no rebuild follows each frame.
    if (font) {
        font->requestCharacters(text);  // first, so every UV below is in the final atlas
        // Units per font pixel: characterSize 1 and fontSize 64 with a font of 32 give 0.1 * 2 =
        // 0.2.
        const float px = characterSize * 0.1f * (fontSize > 0 ? float(fontSize) / float(font->fontSize()) : 1.0f);
        const float lineStep = float(font->lineHeight()) * lineSpacing * px;
        struct Line {
            size_t firstVertex;
            float width;
        };
        std::vector<Line> lines{{0, 0}};
        // Starting one ascent down puts the block's top at y 0, with the text hanging below it.
        float penX = 0, penY = -float(font->ascent()) * px;
        bool missing = false;
        CharacterInfo ci;
        for (size_t i = 0; i < text.size();) {
            const uint32_t cp = Font::nextCodePoint(text, i);
            if (cp == '\n') {
                // The width is the pen, so trailing spaces count here when a line is centred or
                // right-aligned.
                lines.back().width = penX;
                // The vertex index is stored because spaces add no vertices, so it can't be worked
                // out from the character count.
                lines.push_back({m->vertices.size(), 0});
                penX = 0;
                penY -= lineStep;
                continue;
            }
            if (cp == '\r') continue;
            if (!font->getCharacterInfo(cp, ci)) missing = true;
            if (ci.maxX > ci.minX && ci.maxY > ci.minY) {
                // Taken before the four corners are added, as the triangles index from it. Corners
                // and UVs must keep the same order, from bottom-left round by the top.
                const int base = int(m->vertices.size());
                const float x0 = penX + float(ci.minX) * px, x1 = penX + float(ci.maxX) * px;
                const float y0 = penY + float(ci.minY) * px, y1 = penY + float(ci.maxY) * px;
                m->vertices.insert(m->vertices.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
                m->uv.insert(m->uv.end(), {ci.uvBottomLeft, ci.uvTopLeft, ci.uvTopRight, ci.uvBottomRight});
                m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
            }
            penX += float(ci.advance) * px;
        }
        lines.back().width = penX;
        // Once per component, not once per build, or text that changes often would flood the log.
        if (missing && !reportedMissing_) {
            reportedMissing_ = true;
            Log::warning("text mesh \"" + (sceneObject() ? sceneObject()->name() : std::string()) +
                         "\": font \"" + font->name() + "\" lacks some characters; drawn as its missing-glyph box");
        }
        float blockW = 0;
        for (const Line& l : lines) blockW = std::max(blockW, l.width);
        // One full line height plus a step for each further line: height 2 and step 3 make 8 for
        // three lines.
        const float blockH = float(font->lineHeight()) * px + lineStep * float(lines.size() - 1);
        // Anchors run row by row from the top left: 5 gives column 2 and row 1, the middle of the
        // right edge.
        const int col = std::clamp(anchor, 0, 8) % 3, row = std::clamp(anchor, 0, 8) / 3;
        const float ax = col == 0 ? 0 : col == 1 ? -blockW * 0.5f : -blockW;
        // The block hangs below the origin, so middle and bottom anchors move it up.
        const float ay = row == 0 ? 0 : row == 1 ? blockH * 0.5f : blockH;
        for (size_t l = 0; l < lines.size(); ++l) {
            const size_t end = l + 1 < lines.size() ? lines[l + 1].firstVertex : m->vertices.size();
            const float slack = blockW - lines[l].width;
            const float lx = ax + (alignment == 1 ? slack * 0.5f : alignment == 2 ? slack : 0.0f);
            for (size_t v = lines[l].firstVertex; v < end; ++v) m->vertices[v] += glm::vec3(lx, ay, 0);
        }
        m->colors.assign(m->vertices.size(), color);
        size_ = {blockW, blockH};
        // The font's material, unless another component gave the renderer one of its own.
        if (auto* r = sceneObject()->getComponent<MeshRenderer>();
            r && (!r->sharedMaterial() || r->sharedMaterial() == Material::defaultSprite().get() ||
                  r->sharedMaterial() == fontMaterialSet_)) {
            r->setSharedMaterial(font->material());
            // Remembered so that a later font can replace this material while one set by others
            // stays. The pointer is only compared, never followed.
            fontMaterialSet_ = font->material().get();
        }
    }
    m->apply();
    m->recalculateBounds();
    // The values must follow the order of Built's members; alignment and anchor are both int, so
    // swapping them would still compile. The atlas size is read after the characters were
    // requested, so growth caused by this build doesn't trigger another.
    built_ = {text, font.get(), fontSize, alignment, anchor, characterSize, lineSpacing, color,
              font ? font->atlasWidth() : 0, font ? font->atlasHeight() : 0};
    everBuilt_ = true;
}

}  // namespace engine
