// Layout, auto size and buffer growth of the custom text mesh, and its declaration.
#include "host/text/CustomerTextMesh.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "host/text/CustomerTextMeshChangedEvent.h"
#include "luabind/Declare.h"

// Turns a string into one quad per glyph. UpdateMesh has the font prepare the glyphs, measures the
// line, fills the vertex, UV and colour buffers and uploads them to m_Mesh, then calls the change
// listeners. Init must have made the mesh and a font must be set, or a rebuild does nothing. The
// buffers grow but do not shrink here, and spare vertices are collapsed to the origin.
// onLateUpdate rebuilds when the font's atlas has changed since the last build.
void CustomerTextMesh::setText(const std::string& s) {
    if (s == m_Text) return;
    m_Text = s;
    UpdateMesh();
}

namespace {
// Rounded to the nearest of 256 steps; a value outside 0..1 (or not a number) is clamped.
glm::u8vec4 toColor32(glm::vec4 c) {
    for (int k = 0; k < 4; ++k)
        if (!(c[k] >= 0.0f)) c[k] = 0.0f;  // NaN too
    // The cast cuts off the fraction, so the added half does the rounding: 0.5 becomes 128 and 1.0
    // becomes 255.
    return glm::u8vec4(glm::min(c, 1.0f) * 255.0f + 0.5f);
}
glm::u8vec4 toColor32(const engine::Color& c) { return toColor32(c.toVec4()); }
}  // namespace

// Rebuilds at once, even for an unchanged colour.
void CustomerTextMesh::setColor(glm::vec4 c) {
    m_Color = toColor32(c);
    UpdateMesh();
}

void CustomerTextMesh::Init() {
    // Repeated calls are harmless once the mesh and its filter exist; without an owner object
    // nothing is set, and a later call can try again.
    if (m_Mesh && mMeshFilter) return;
    engine::SceneObject* o = sceneObject();
    if (!o) return;
    mMeshFilter = o->getComponent<engine::MeshFilter>();
    if (!mMeshFilter) mMeshFilter = o->addComponent<engine::MeshFilter>();
    mMeshRenderer = o->getComponent<engine::MeshRenderer>();
    if (!mMeshRenderer) mMeshRenderer = o->addComponent<engine::MeshRenderer>();
    m_Mesh = std::make_shared<engine::Mesh>();
    m_Mesh->setName(o->name() + " text");
    m_Mesh->markDynamic();
    if (m_Font) {
        mMeshRenderer->setSharedMaterial(m_Font->material());
        // Remembered so that UpdateMesh can tell the font's material from one that another
        // component assigned.
        fontMaterialSet_ = m_Font->material().get();
    }
}

// The sum of the glyph advances, before m_CharacterSize is applied.
float CustomerTextMesh::TextWidth() const {
    float w = 0;
    ForEachGlyph([&](uint32_t, const engine::CharacterInfo& ci) { w += float(ci.advance); });
    return w;
}

// Makes room for at least fSize glyphs, four vertices and six indices each. After a ten-glyph
// text, a four-glyph one keeps the room for ten.
void CustomerTextMesh::ResetMeshSize(int fSize) {
    // A script may have written a shorter UV or colour list; the layout writes all three.
    if (uvs0.size() < vertices.size()) uvs0.resize(vertices.size());
    if (colors32.size() < vertices.size()) colors32.resize(vertices.size());
    const int q = int(vertices.size() / 4);
    if (q >= fSize) return;
    vertices.resize(size_t(fSize) * 4);
    colors32.resize(size_t(fSize) * 4);
    uvs0.resize(size_t(fSize) * 4);
    triangles.resize(size_t(fSize) * 6);
    for (int j = q; j < fSize; ++j) {
        int* t = &triangles[size_t(j) * 6];
        // Two triangles share the diagonal between corners 0 and 2; for the second glyph the
        // indices are 4, 5, 6 and 6, 7, 4.
        t[0] = 4 * j, t[1] = 4 * j + 1, t[2] = 4 * j + 2, t[3] = 4 * j + 2, t[4] = 4 * j + 3, t[5] = 4 * j;
    }
    if (m_Mesh) {
        // The index list covers the whole buffer; the mesh gets every vertex (unused ones are
        // zero-sized at the origin) so the indices always name a vertex.
        m_Mesh->triangles.assign(triangles.begin(), triangles.end());
        UploadMesh();
    }
}

void CustomerTextMesh::ClearUnusedVertices() {
    // Scripts can write vertexCount, and a negative value cast to size_t would become huge and
    // skip the clearing.
    for (size_t i = size_t(std::max(vertexCount, 0)); i < vertices.size(); ++i) vertices[i] = glm::vec3(0);
}

void CustomerTextMesh::UploadMesh() {
    if (!m_Mesh) return;
    engine::Mesh& m = *m_Mesh;
    m.vertices.assign(vertices.begin(), vertices.end());
    m.uv.assign(uvs0.begin(), uvs0.end());
    m.colors.resize(colors32.size());
    for (size_t i = 0; i < colors32.size(); ++i) m.colors[i] = glm::vec4(colors32[i]) / 255.0f;
    // The index pattern depends only on the position in the list, so equal lengths are taken as
    // equal lists.
    if (m.triangles.size() != triangles.size()) m.triangles.assign(triangles.begin(), triangles.end());
    m.apply();
    m.recalculateBounds();
}

void CustomerTextMesh::UpdateMesh() {
    if (!m_Font || !m_Mesh) return;
    // Every glyph first, so no UV taken below is moved by a later glyph growing the atlas.
    m_Font->requestCharacters(m_Text);
    const float W = TextWidth();
    // The size that makes the line just fit, capped at the maximum: with a width limit of 300 and
    // a maximum of 1, W = 600 gives 0.5 and W = 200 gives 1. The result replaces m_CharacterSize;
    // a zero width is left out because of the division.
    if (m_AutoSize && W > 0) m_CharacterSize = std::min(m_AutoSizeMaxSize, m_AutoSizeMaxWidth / W);
    int n = 0;
    // Counted with the same walk that writes the quads, so the buffers are large enough before
    // they are indexed.
    ForEachGlyph([&](uint32_t, const engine::CharacterInfo&) { ++n; });
    ResetMeshSize(n);
    // The start is in unscaled units: for W = 100 it is 0, -50 or -100 for alignments 0, 1 and 2,
    // and 0 for other values.
    float x = mTextAlignment == 0 ? 0.0f : mTextAlignment == 1 ? -W / 2 : mTextAlignment == 2 ? -W : 0.0f;
    const float s = m_CharacterSize;
    vertexCount = 0;
    ForEachGlyph([&](uint32_t, const engine::CharacterInfo& ci) {
        const float x0 = (x + float(ci.minX)) * s, x1 = (x + float(ci.maxX)) * s;
        const float y0 = (m_OffsetY + float(ci.minY)) * s, y1 = (m_OffsetY + float(ci.maxY)) * s;
        const size_t b = size_t(vertexCount);
        // The corners run bottom left, top left, top right, bottom right; the UVs below and the
        // index pattern rely on this order.
        vertices[b] = {x0, y0, 0};
        vertices[b + 1] = {x0, y1, 0};
        vertices[b + 2] = {x1, y1, 0};
        vertices[b + 3] = {x1, y0, 0};
        uvs0[b] = ci.uvBottomLeft;
        uvs0[b + 1] = ci.uvTopLeft;
        uvs0[b + 2] = ci.uvTopRight;
        uvs0[b + 3] = ci.uvBottomRight;
        for (int k = 0; k < 4; ++k) colors32[b + size_t(k)] = m_Color;
        vertexCount += 4;
        // The next glyph starts after the advance, not at the drawn edge of this one.
        x += float(ci.advance);
    });
    // Must come before the upload, or a shorter text would still show the tail of the longer one:
    // going from six glyphs to three clears vertices 12 to 23.
    ClearUnusedVertices();
    UploadMesh();
    builtAtlas_ = m_Font->atlasVersion();
    // The font's material, unless another component gave the renderer one of its own (a clipping
    // material of a masked member): that one is kept across rebuilds.
    if (mMeshRenderer) {
        engine::Material* current = mMeshRenderer->sharedMaterial();
        // No material, the one set here before and the default sprite material all count as
        // replaceable.
        const bool ours = !current || current == fontMaterialSet_ || current == engine::Material::defaultSprite().get();
        if (ours && current != m_Font->material().get()) mMeshRenderer->setSharedMaterial(m_Font->material());
        if (ours) fontMaterialSet_ = m_Font->material().get();
    }
    if (mMeshFilter && mMeshFilter->sharedMesh != m_Mesh) mMeshFilter->sharedMesh = m_Mesh;
    // Copied: a listener may add or remove listeners.
    const size_t count = mProperityChangedEvent.list.size();
    // The starting count leaves listeners added during the calls for the next rebuild, and the
    // live size stops the loop when some are removed.
    for (size_t i = 0; i < count && i < mProperityChangedEvent.list.size(); ++i) {
        auto f = mProperityChangedEvent.list[i].f;
        if (f) f();
    }
}

void CustomerTextMesh::onLateUpdate() {
    // UVs taken from an older atlas may no longer match its glyphs. A stored version of 0 is not
    // refreshed here.
    if (m_Font && builtAtlas_ != 0 && builtAtlas_ != m_Font->atlasVersion()) UpdateMesh();
}

// Writing "m_Text" or "m_Color" from a script only stores the value, while "text" and "color" also
// rebuild the mesh.
SLOT_DECLARE(CustomerTextMesh, "CustomerTextMesh") {
    c.base<engine::Component>()
        .field<&CustomerTextMesh::m_Text>("m_Text")
        .field<&CustomerTextMesh::m_Font>("m_Font")
        .field<&CustomerTextMesh::mTextAlignment>("mTextAlignment")
        .field<&CustomerTextMesh::m_OffsetY>("m_OffsetY")
        .field<&CustomerTextMesh::m_CharacterSize>("m_CharacterSize")
        .field<&CustomerTextMesh::m_AutoSize>("m_AutoSize")
        .field<&CustomerTextMesh::m_AutoSizeMaxWidth>("m_AutoSizeMaxWidth")
        .field<&CustomerTextMesh::m_AutoSizeMaxSize>("m_AutoSizeMaxSize")
        .field<&CustomerTextMesh::vertexCount>("vertexCount")
        .field<&CustomerTextMesh::vertices>("vertices")
        .field<&CustomerTextMesh::uvs0>("uvs0")
        .field<&CustomerTextMesh::triangles>("triangles")
        // Colours as the scripts write them elsewhere (0..1), eight bits each in the buffer.
        .property("colors32", [](const CustomerTextMesh& t) {
            std::vector<engine::Color> out(t.colors32.size());
            for (size_t i = 0; i < out.size(); ++i) out[i] = engine::Color(glm::vec4(t.colors32[i]) / 255.0f);
            return out;
        }, [](CustomerTextMesh& t, const std::vector<engine::Color>& in) {
            // The list takes the script's length and is not uploaded here; the next rebuild writes
            // m_Color over the entries of the glyphs in use.
            t.colors32.resize(in.size());
            for (size_t i = 0; i < in.size(); ++i) t.colors32[i] = toColor32(in[i]);
        })
        .readonly("mProperityChangedEvent", [](CustomerTextMesh& t) {
            return CustomerTextMeshChangedEvent{engine::Ref<CustomerTextMesh>(&t)};
        })
        .property("m_Color", [](const CustomerTextMesh& t) { return engine::Color(t.color()); },
                  [](CustomerTextMesh& t, engine::Color c) { t.m_Color = toColor32(c); })
        .property("text", &CustomerTextMesh::text, &CustomerTextMesh::setText)
        .property("color", [](const CustomerTextMesh& t) { return engine::Color(t.color()); },
                  [](CustomerTextMesh& t, engine::Color c) { t.setColor(c.toVec4()); })
        .property("characterSize", &CustomerTextMesh::characterSize, &CustomerTextMesh::setCharacterSize)
        .readonly("font", [](const CustomerTextMesh& t) { return t.m_Font; })
        .readonly("mesh", [](const CustomerTextMesh& t) { return t.m_Mesh; })
        .readonly("alignment", &CustomerTextMesh::alignment)
        .method<&CustomerTextMesh::ForceUpdateMesh>("ForceUpdateMesh")
        .method<&CustomerTextMesh::ResetMeshSize>("ResetMeshSize")
        .params({"fSize"})
        .method<&CustomerTextMesh::ClearUnusedVertices>("ClearUnusedVertices");
}
