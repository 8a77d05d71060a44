// Rich-text labels over the shared text layout: auto-size, the per-material buffers and
// meshes, materials and change tracking. Buffers only grow and the layout keeps its shaped
// runs while the text stays, so regenerating a label whose glyphs are in the atlas allocates
// nothing.
#include "engine/text/RichText.h"

#include "engine/render/DrawGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/text/TextMarkup.h"

namespace engine {

namespace {

// Turns a label's text into quads, with onLateUpdate regenerating it when an input differs from
// the values recorded at the last build. forceMeshUpdate drives the path: optional size fitting,
// then parse, then layout with emit, which fills the CPU buffers, then updateVertexData, which
// copies them into the meshes. Parsing must come before layout because both work on the same
// layout_. Slot 0 of buffers, meshes and materials belongs to the font, slot 1 to the sprite
// sheet. Text listeners sit in one process-wide list and run last, once the build's records are up
// to date.
struct Listeners {
    std::vector<std::pair<int, std::function<void(RichText*)>>> list;
    int next = 1;
};
Listeners& listeners() {
    static Listeners l;
    return l;
}

}  // namespace

void TextMeshInfo::resizeMeshInfo(int size) {
    const size_t n = size_t(std::max(size, 0));
    vertices.resize(n);
    normals.resize(n, {0, 0, -1});
    tangents.resize(n, {-1, 0, 0, 1});
    uvs0.resize(n);
    uvs2.resize(n);
    colors32.resize(n);
    vertexCount = std::min(vertexCount, size);
}

// Collapses leftovers of a longer text to the origin, since the buffers keep their size: with 8
// vertices and a vertexCount of 4, entries 4 to 7 become zero.
void TextMeshInfo::clearUnusedVertices() {
    for (size_t i = size_t(std::max(vertexCount, 0)); i < vertices.size(); ++i) vertices[i] = glm::vec3(0);
}

const ClassInfo& RichText::staticClass() {
    static const ClassInfo& c = ClassBuilder<RichText>("RichText")
                                    .base<Renderer>()
                                    .field("text", &RichText::text)
                                    .field("font", &RichText::font)
                                    .field("spriteAsset", &RichText::spriteAsset)
                                    .field("fontSize", &RichText::fontSize).range(0, maxFontSize)
                                    .field("color", &RichText::color)
                                    .field("alignment", &RichText::alignment)
                                    .field("enableWordWrapping", &RichText::enableWordWrapping)
                                    .field("rectSize", &RichText::rectSize)
                                    .field("isUI", &RichText::isUI)
                                    .field("enableAutoSizing", &RichText::enableAutoSizing)
                                    .field("fontSizeMin", &RichText::fontSizeMin).range(0, maxFontSize)
                                    .field("fontSizeMax", &RichText::fontSizeMax).range(0, maxFontSize)
                                    .done();
    return c;
}
SLOT_REGISTER(RichText);

RichText::RichText() {
    // Layout and updateVertexData index slots 0 and 1 unchecked, so this must stay at two entries.
    info_.meshInfo.resize(2);
    for (auto& m : info_.meshInfo) {
        m.mesh = std::make_shared<Mesh>();
        m.mesh->markDynamic();
    }
    materials_.resize(2);
}

int RichText::addTextChangedListener(std::function<void(RichText*)> f) {
    auto& l = listeners();
    l.list.emplace_back(l.next, std::move(f));
    return l.next++;
}

void RichText::removeTextChangedListener(int id) {
    std::erase_if(listeners().list, [id](const auto& e) { return e.first == id; });
}

// Callers check `font` first, because the missing-glyph warning dereferences it. Size fitting
// calls this once per trial size, so each kind of problem is logged once per label rather than on
// every pass.
void RichText::parse() {
    TextLayoutSettings s;
    s.fontSize = fontSize;
    s.color = toColor32(color);
    s.spriteTags = true;
    layout_.read(text, font, spriteAsset, s);
    const TextLayout::Problems& p = layout_.problems();
    const auto label = [&] { return sceneObject() ? sceneObject()->name() : std::string(); };
    if (p.sprite != TextLayout::SpriteProblem::None && !reportedSprite_) {
        reportedSprite_ = true;
        const std::string sheet = spriteAsset ? spriteAsset->name() : std::string();
        Log::error("rich text \"" + label() + "\": <" + std::string(p.spriteTag) + "> kept as text: " +
                   (p.sprite == TextLayout::SpriteProblem::NoSheet     ? std::string("the label has no sprite sheet")
                    : p.sprite == TextLayout::SpriteProblem::NoTexture ? "sprite sheet \"" + sheet + "\" has no texture"
                                                                       : "sprite sheet \"" + sheet + "\" has no such sprite"));
    }
    if (p.missingGlyphs && !reportedMissing_) {
        reportedMissing_ = true;
        Log::warning("rich text \"" + label() + "\": font \"" + font->name() +
                     "\" lacks some characters; drawn as its missing-glyph box");
    }
}

// Bisects between the two limits, trying the largest first and then the smallest. Each trial
// overwrites fontSize and the parsed text, so the caller must assign the result and parse again.
// With limits 18 and 72 the next trial is 45, then 58.5 if 45 fits, and the gap of 54 drops below
// 0.01 after 13 halvings.
float RichText::fitFontSize() {
    const float lo0 = std::max(std::min(fontSizeMin, fontSizeMax), 0.01f), hi0 = std::max(fontSizeMin, fontSizeMax);
    const float wrap = enableWordWrapping ? rectSize.x : 0.0f;
    const auto fits = [&](float size) {
        fontSize = size;
        parse();
        layout(wrap, false);
        // A hair of slack: a box that fits exactly must not fail on rounding.
        return preferred_.x <= rectSize.x * 1.0001f + 1e-4f && preferred_.y <= rectSize.y * 1.0001f + 1e-4f;
    };
    if (fits(hi0)) return hi0;
    if (!fits(lo0)) return lo0;
    float lo = lo0, hi = hi0;
    // Bounded: far from zero, two neighbouring floats are more than 0.01 apart, and the
    // midpoint then equals one of them.
    for (int step = 0; step < 64 && hi - lo > 0.01f; ++step) {
        const float mid = (lo + hi) * 0.5f;
        if (!(mid > lo && mid < hi)) break;
        (fits(mid) ? lo : hi) = mid;
    }
    // Rounded down because rounding to nearest could step above the largest size known to fit:
    // 45.678 becomes 45.67.
    return std::floor(lo * 100.0f) / 100.0f;
}

// Without `emit` this only measures into preferred_, leaving the buffers, the character records
// and laidOut_ as the last regeneration left them. Callers pass a width of 0 when wrapping is off.
void RichText::layout(float wrapWidth, bool emit) {
    if (!emit) {
        preferred_ = layout_.measure(wrapWidth);
        return;
    }
    preferred_ = layout_.breakLines(wrapWidth);
    laidOut_ = preferred_;
    // The low byte holds the horizontal choice and the next byte the vertical one. 514 splits into
    // 2 and 512, giving 1 and 1 (centre, middle); 1028 splits into 4 and 1024, giving 2 and 2.
    // Unrecognised bits fall back to 0, left or top.
    const int h = alignment & 0xFF, v = alignment & 0xFF00;
    layout_.place({-rectSize.x * 0.5f, -rectSize.y * 0.5f, rectSize.x, rectSize.y}, h == 4 ? 2 : h == 2 ? 1 : 0,
                  v == 1024 ? 2 : v == 512 ? 1 : 0);

    const float unit = isUI ? 1.0f : 0.1f;
    for (int m = 0; m < 2; ++m) {
        TextMeshInfo& mi = info_.meshInfo[size_t(m)];
        const int count = layout_.quadCount(m) * 4;
        if (int(mi.vertices.size()) < count) mi.resizeMeshInfo(count);
        // Restarts at zero because the loop below uses vertexCount as its write position, moving
        // it on by four per visible character.
        mi.vertexCount = 0;
    }
    const std::vector<TextCharacter>& chars = layout_.characters();
    info_.characterInfo.resize(chars.size());
    for (size_t k = 0; k < chars.size(); ++k) {
        const TextCharacter& g = chars[k];
        TextMeshInfo& mi = info_.meshInfo[size_t(g.material)];
        TextCharacterInfo& c = info_.characterInfo[k];
        c.character = g.character;
        c.materialReferenceIndex = g.material;
        // Recorded for invisible characters too, where it is merely the position the next quad
        // will take, so readers must test isVisible first.
        c.vertexIndex = mi.vertexCount;
        // Characters past a wrap point (the space the line broke at, a newline) stay invisible.
        c.isVisible = g.visible && g.quad >= 0;
        if (!c.isVisible) continue;
        const size_t b = size_t(mi.vertexCount);
        for (int q = 0; q < 4; ++q) {
            const glm::vec2 p = g.corner(q) * unit;
            mi.vertices[b + size_t(q)] = {p.x, p.y, 0};
            mi.uvs0[b + size_t(q)] = g.uv[q];
            mi.uvs2[b + size_t(q)] = {0, 0};
            mi.colors32[b + size_t(q)] = g.color;
            // Normals and tangents are written again each time: resizing gives defaults only to
            // added elements, and scripts can edit the buffers between builds.
            mi.normals[b + size_t(q)] = {0, 0, -1};
            mi.tangents[b + size_t(q)] = {-1, 0, 0, 1};
        }
        mi.vertexCount += 4;
    }
    info_.characterCount = int(chars.size());
    info_.lineCount = int(layout_.lines().size());
    info_.materialCount = layout_.quadCount(1) > 0 ? 2 : 1;
    for (auto& mi : info_.meshInfo) mi.clearUnusedVertices();
}

void RichText::forceMeshUpdate() {
    if (!font) return;
    // The fitted size replaces fontSize and is recorded below, so assigning another size to an
    // auto-sized label triggers a regeneration that fits it again.
    if (enableAutoSizing) fontSize = fitFontSize();
    parse();
    layout(enableWordWrapping ? rectSize.x : 0.0f, true);
    // An instance material wins over a shared one that was set, which wins over the font's own.
    materials_[0] = instanceMaterial_ ? instanceMaterial_ : fontSharedMaterial();
    // The atlas texture is replaced when it grows; a material set in the font's place follows it.
    if (materials_[0] != font->material() && materials_[0]->mainTexture() != font->texture().get())
        materials_[0]->setMainTexture(font->texture().get());
    materials_[1] = spriteAsset ? spriteAsset->material() : nullptr;
    updateVertexData();
    const bool textChanged = !everBuilt_ || builtText_ != text;
    builtText_ = text;
    builtFont_ = font.get();
    // Read after layout because rasterising this text's glyphs can grow the atlas; an earlier
    // reading would make changed() report a difference at once.
    builtAtlas_ = font->atlasVersion();
    builtSize_ = fontSize;
    builtAlignment_ = alignment;
    builtRect_ = rectSize;
    builtColor_ = color;
    builtWrap_ = enableWordWrapping;
    builtAutoSize_ = enableAutoSizing;
    builtSizeMin_ = fontSizeMin;
    builtSizeMax_ = fontSizeMax;
    everBuilt_ = true;
    ++builds_;
    if (textChanged) {
        // Copied: a listener may add or remove listeners.
        const size_t n = listeners().list.size();
        // The count is taken once, so a listener added during these calls waits for the next text
        // change; the second test stops the loop if removals shorten the list.
        for (size_t i = 0; i < n && i < listeners().list.size(); ++i) {
            auto f = listeners().list[i].second;
            if (f) f(this);
        }
    }
}

void RichText::updateVertexData() {
    for (int m = 0; m < 2; ++m) {
        TextMeshInfo& mi = info_.meshInfo[size_t(m)];
        Mesh& mesh = *mi.mesh;
        // Scripts can edit vertexCount, so it is clamped to the buffer before being used as a copy
        // length.
        const size_t n = size_t(std::clamp(mi.vertexCount, 0, int(mi.vertices.size())));
        mesh.vertices.assign(mi.vertices.begin(), mi.vertices.begin() + ptrdiff_t(n));
        mesh.uv.assign(mi.uvs0.begin(), mi.uvs0.begin() + ptrdiff_t(n));
        mesh.uv2.assign(mi.uvs2.begin(), mi.uvs2.begin() + ptrdiff_t(n));
        mesh.normals.assign(mi.normals.begin(), mi.normals.begin() + ptrdiff_t(n));
        mesh.tangents.assign(mi.tangents.begin(), mi.tangents.begin() + ptrdiff_t(n));
        mesh.colors.resize(n);
        for (size_t i = 0; i < n; ++i) mesh.colors[i] = glm::vec4(mi.colors32[i]) / 255.0f;
        mesh.triangles.resize(n / 4 * 6);
        // Two triangles per quad share the diagonal between corners 0 and 2. The second quad
        // starts at vertex 4 and gets 4, 5, 6 and 6, 7, 4.
        for (size_t q = 0; q < n / 4; ++q) {
            const int b = int(q * 4);
            int* t = &mesh.triangles[q * 6];
            t[0] = b, t[1] = b + 1, t[2] = b + 2, t[3] = b + 2, t[4] = b + 3, t[5] = b;
        }
        mesh.apply();
        mesh.recalculateBounds();
        markChanged();
    }
}

// Measures without wrapping whatever the label's setting, at the current fontSize, since size
// fitting is not run here.
float RichText::preferredWidth() {
    if (!font) return 0;
    // Unchanged since the last regeneration: its characters serve, and stay as they were placed.
    if (changed()) parse();
    layout(0, false);
    return preferred_.x * (isUI ? 1.0f : 0.1f);
}

float RichText::preferredHeight() {
    if (!font) return 0;
    if (changed()) parse();
    layout(enableWordWrapping ? rectSize.x : 0.0f, false);
    return preferred_.y * (isUI ? 1.0f : 0.1f);
}

// Needs a non-null font once the label has been built. The size limits count only while
// auto-sizing is on, as they have no effect otherwise.
bool RichText::changed() const {
    return !everBuilt_ || builtText_ != text || builtFont_ != font.get() || builtAtlas_ != font->atlasVersion() ||
           builtSize_ != fontSize ||
           builtAlignment_ != alignment || builtRect_ != rectSize || builtColor_ != color ||
           builtWrap_ != enableWordWrapping || builtAutoSize_ != enableAutoSizing ||
           (enableAutoSizing && (builtSizeMin_ != fontSizeMin || builtSizeMax_ != fontSizeMax));
}

std::shared_ptr<Material> RichText::fontSharedMaterial() const {
    if (sharedMaterial_) return sharedMaterial_;
    return font ? font->material() : nullptr;
}

// The instance is dropped first, or it would go on hiding the new shared material. Passing null
// returns the label to the font's own.
void RichText::setFontSharedMaterial(std::shared_ptr<Material> material) {
    sharedMaterial_ = std::move(material);
    instanceMaterial_.reset();
    materials_[0] = fontSharedMaterial();
}

const std::shared_ptr<Material>& RichText::fontMaterial() {
    if (!instanceMaterial_) {
        if (auto shared = fontSharedMaterial()) {
            instanceMaterial_ = Material::Copy(*shared);
            instanceMaterial_->setName(shared->name() + " (Instance)");
        }
        materials_[0] = instanceMaterial_;
    }
    return instanceMaterial_;
}

// With neither a source nor a shared material, the current instance comes back unchanged, and it
// may be null.
const std::shared_ptr<Material>& RichText::makeClipMaterial(const std::shared_ptr<Material>& source) {
    const std::shared_ptr<Material> from = source ? source : fontSharedMaterial();
    if (!from) return instanceMaterial_;
    auto copy = Material::Copy(*from);
    copy->setName(from->name() + " (Instance)");
    copy->enableKeyword(kClipKeyword);
    setFontMaterial(std::move(copy));
    return instanceMaterial_;
}

void RichText::setFontMaterial(std::shared_ptr<Material> material) {
    instanceMaterial_ = std::move(material);
    materials_[0] = instanceMaterial_ ? instanceMaterial_ : fontSharedMaterial();
}

// For a rectSize of 200 by 50, a UI label gives x -100, y -25, width 200, height 50; a world label
// gives -10, -2.5, 20, 5.
Rect RichText::localRect() const {
    const float unit = isUI ? 1.0f : 0.1f;
    return {-rectSize.x * 0.5f * unit, -rectSize.y * 0.5f * unit, rectSize.x * unit, rectSize.y * unit};
}

RenderBounds RichText::localBounds() const {
    const Rect r = localRect();
    // Starting from the rectangle gives a label with no glyphs usable bounds; the meshes below can
    // only widen them.
    glm::vec3 lo(r.x, r.y, 0), hi(r.xMax(), r.yMax(), 0);
    for (const TextMeshInfo& mi : info_.meshInfo)
        if (mi.mesh && !mi.mesh->vertices.empty()) {
            const RenderBounds& b = mi.mesh->bounds();
            lo = glm::min(lo, b.center - b.extents);
            hi = glm::max(hi, b.center + b.extents);
        }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void RichText::syncPlacement() {
    if (isUI && isActiveAndEnabled()) DrawGroup::place(*this, *this, listedIn_);
    else DrawGroup::unplace(*this, listedIn_);
    // Only world labels carry materials as a renderer: a camera's list skips UI ones.
    static const std::vector<std::shared_ptr<Material>> none;
    const auto& want = isUI ? none : materials_;
    // This runs on every late update, so the list is set only when it differs.
    if (sharedMaterials() != want) setSharedMaterials(want);
}

void RichText::onEnabled() {
    Renderer::onEnabled();
    syncPlacement();
}

void RichText::onDisabled() {
    Renderer::onDisabled();
    syncPlacement();
}

// Another label using the same font can grow the atlas after this one's late update, which is why
// drawing checks again.
void RichText::refreshIfAtlasChanged() {
    if (font && everBuilt_ && builtAtlas_ != font->atlasVersion()) forceMeshUpdate();
}

void RichText::onLateUpdate() {
    if (font && changed()) forceMeshUpdate();
    // Placed after the rebuild so that materials chosen there reach the renderer's list in the
    // same update.
    syncPlacement();
}

}  // namespace engine
