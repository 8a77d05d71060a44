// Rich-text parsing (tags kept as literal text when malformed), shaping, line breaking,
// alignment, auto-size and the per-material buffers. Buffers only grow and shaped runs are
// kept while the text stays, so regenerating a label whose glyphs are in the atlas allocates
// nothing.
#include "engine/text/RichText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

glm::u8vec4 toU8(const glm::vec4& c) {
    auto ch = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

bool parseHexColor(std::string_view s, glm::u8vec4& out) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    uint8_t parts[4] = {0, 0, 0, 255};
    for (size_t k = 0; k * 2 + 1 < s.size(); ++k) {
        unsigned v = 0;
        const char* b = s.data() + 1 + k * 2;
        auto [p, ec] = std::from_chars(b, b + 2, v, 16);
        if (ec != std::errc() || p != b + 2) return false;
        parts[k] = uint8_t(v);
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

bool parseNumber(std::string_view s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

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

void TextMeshInfo::clearUnusedVertices() {
    for (size_t i = size_t(std::max(vertexCount, 0)); i < vertices.size(); ++i) vertices[i] = glm::vec3(0);
}

const ClassInfo& RichText::staticClass() {
    static const ClassInfo& c = ClassBuilder<RichText>("RichText")
                                    .base<Component>()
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

RichText::RichText() {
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

bool RichText::applyTag(std::string_view tag) {
    if (tag == "/color") {
        if (colorStack_.size() > 1) colorStack_.pop_back();
        return true;
    }
    if (tag == "/size") {
        if (sizeStack_.size() > 1) sizeStack_.pop_back();
        pendingBreak_ = true;
        return true;
    }
    if (tag.starts_with("color=")) {
        glm::u8vec4 c;
        if (!parseHexColor(tag.substr(6), c)) return false;
        colorStack_.push_back(c);
        return true;
    }
    if (tag.starts_with("size=")) {
        std::string_view v = tag.substr(5);
        const bool percent = v.ends_with('%');
        if (percent) v.remove_suffix(1);
        float n = 0;
        if (!parseNumber(v, n) || n <= 0) return false;
        sizeStack_.push_back(percent ? fontSize * n / 100.0f : n);
        pendingBreak_ = true;
        return true;
    }
    if (!tag.starts_with("sprite=") && !tag.starts_with("sprite name=")) return false;
    const TextSpriteSheet::Sprite* sprite = nullptr;
    std::string_view rest = tag.substr(6);
    if (rest.starts_with("=")) {
        int id = 0;
        rest.remove_prefix(1);
        auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
        if (ec != std::errc() || p != rest.data() + rest.size()) return false;
        if (spriteAsset) sprite = spriteAsset->find(id);
    } else {
        rest.remove_prefix(6);
        if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
        if (spriteAsset) sprite = spriteAsset->find(rest);
    }
    if (!sprite || !spriteAsset->texture) {
        if (!reportedSprite_) {
            reportedSprite_ = true;
            const std::string label = sceneObject() ? sceneObject()->name() : std::string();
            Log::error("rich text \"" + label + "\": <" + std::string(tag) + "> kept as text: " +
                       (!spriteAsset ? std::string("the label has no sprite sheet")
                        : !spriteAsset->texture ? "sprite sheet \"" + spriteAsset->name() + "\" has no texture"
                                                 : "sprite sheet \"" + spriteAsset->name() + "\" has no such sprite"));
        }
        return false;
    }
    if (!sprite || sprite->rect.height <= 0) return false;
    const float scale = sizeStack_.back() / float(font->fontSize());
    const float h = float(font->ascent()) * scale;
    const float w = h * sprite->rect.width / sprite->rect.height;
    const float tw = float(spriteAsset->texture->width()), th = float(spriteAsset->texture->height());
    const float u0 = sprite->rect.x / tw, u1 = sprite->rect.xMax() / tw;
    const float vTop = 1.0f - sprite->rect.y / th, vBottom = 1.0f - sprite->rect.yMax() / th;
    Glyph g{};
    g.cp = 0xE000 + uint32_t(sprite->id & 0x7FF);  // a private-use code unit stands for it
    g.shapeCp = g.cp;
    g.material = 1;
    g.advance = w;
    g.x0 = 0;
    g.x1 = w;
    g.y0 = 0;
    g.y1 = h;
    g.uv[0] = {u0, vBottom};
    g.uv[1] = {u0, vTop};
    g.uv[2] = {u1, vTop};
    g.uv[3] = {u1, vBottom};
    g.color = {255, 255, 255, colorStack_.back().a};
    g.lineHeight = float(font->lineHeight()) * scale;
    g.ascent = h;
    g.descent = float(font->descent()) * scale;
    g.scale = scale;
    g.visible = true;
    glyphs_.push_back(g);
    pendingBreak_ = true;
    return true;
}

void RichText::parse() {
    glyphs_.clear();
    colorStack_.assign(1, toU8(color));
    sizeStack_.assign(1, fontSize);
    pendingBreak_ = false;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const size_t end = text.find('>', i + 1);
            if (end != std::string::npos && applyTag(std::string_view(text).substr(i + 1, end - i - 1))) {
                i = end + 1;
                continue;
            }
        }
        const uint32_t cp = Font::nextCodePoint(text, i);
        const float scale = sizeStack_.back() / float(font->fontSize());
        Glyph g{};
        const bool astral = cp > 0xFFFF;
        g.cp = astral ? 0xD800 + ((cp - 0x10000) >> 10) : cp;
        g.shapeCp = cp;
        g.color = colorStack_.back();
        g.scale = scale;
        g.lineHeight = float(font->lineHeight()) * scale;
        g.ascent = float(font->ascent()) * scale;
        g.descent = float(font->descent()) * scale;
        g.newline = cp == '\n';
        g.space = cp == ' ' || cp == '\t' || g.newline;
        g.runBreak = pendingBreak_;
        pendingBreak_ = false;
        glyphs_.push_back(g);
        if (astral) {
            g.cp = 0xDC00 + ((cp - 0x10000) & 0x3FF);
            g.trail = true;
            glyphs_.push_back(g);
        }
    }
    shapeRuns();
    // Glyph boxes and UVs of the kept runs, looked up again only when the atlas was resized.
    if (glyphInfoAtlas_ != glm::ivec2(font->atlasWidth(), font->atlasHeight()) || glyphInfo_.size() != shaped_.size()) {
        glyphInfo_.resize(shaped_.size());
        shapedMissing_ = false;
        for (size_t i = 0; i < glyphs_.size(); ++i) {
            const Glyph& g = glyphs_[i];
            if (g.material != 0 || g.newline || g.trail || !shaped_[i].drawn) continue;
            if (!font->getGlyphInfo(shaped_[i].glyph, glyphInfo_[i])) shapedMissing_ = true;
        }
        glyphInfoAtlas_ = {font->atlasWidth(), font->atlasHeight()};
    }
    const bool missing = shapedMissing_;
    for (size_t i = 0; i < glyphs_.size(); ++i) {
        Glyph& g = glyphs_[i];
        if (g.material != 0 || g.newline || g.trail) continue;
        const ShapedCharacter& sc = shaped_[i];
        if (!sc.drawn) continue;  // merged into the glyph before it
        const CharacterInfo& ci = glyphInfo_[i];
        const float s = g.scale;
        g.advance = sc.advance * s;
        g.x0 = (float(ci.minX) + sc.xOffset) * s;
        g.x1 = (float(ci.maxX) + sc.xOffset) * s;
        g.y0 = (float(ci.minY) + sc.yOffset) * s;
        g.y1 = (float(ci.maxY) + sc.yOffset) * s;
        g.uv[0] = ci.uvBottomLeft;
        g.uv[1] = ci.uvTopLeft;
        g.uv[2] = ci.uvTopRight;
        g.uv[3] = ci.uvBottomRight;
        g.visible = !g.space && ci.maxX > ci.minX && ci.maxY > ci.minY;
    }
    if (missing && !reportedMissing_) {
        reportedMissing_ = true;
        Log::warning("rich text \"" + (sceneObject() ? sceneObject()->name() : std::string()) + "\": font \"" +
                     font->name() + "\" lacks some characters; drawn as its missing-glyph box");
    }
}

void RichText::shapeRuns() {
    if (shaped_.size() == glyphs_.size() && shapedFont_ == font && shapedSheet_ == spriteAsset && shapedText_ == text)
        return;
    shaped_.assign(glyphs_.size(), ShapedCharacter{});
    glyphInfoAtlas_ = glm::ivec2(0);
    const auto shapeable = [&](size_t k) {
        return glyphs_[k].material == 0 && !glyphs_[k].newline && !glyphs_[k].trail;
    };
    for (size_t i = 0; i < glyphs_.size();) {
        if (!shapeable(i)) {
            ++i;
            continue;
        }
        size_t j = i;
        runCodePoints_.clear();
        do runCodePoints_.push_back(glyphs_[j++].shapeCp);
        while (j < glyphs_.size() && shapeable(j) && !glyphs_[j].runBreak);
        font->shape(runCodePoints_.data(), runCodePoints_.size(), &shaped_[i]);
        i = j;
    }
    shapedText_ = text;
    shapedFont_ = font;
    shapedSheet_ = spriteAsset;
}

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
    return std::floor(lo * 100.0f) / 100.0f;
}

void RichText::layout(float wrapWidth, bool emit) {
    lines_.clear();
    Line line;
    float pen = 0;
    size_t lastSpace = SIZE_MAX;
    auto close = [&](size_t end, size_t next) {
        line.end = end;
        line.width = 0;
        float x = 0;
        line.ascent = line.descent = line.height = 0;
        for (size_t k = line.first; k < end; ++k) {
            const Glyph& g = glyphs_[k];
            if (!g.space) line.width = std::max(line.width, x + std::max(g.advance, g.x1));
            x += g.advance;
            line.ascent = std::max(line.ascent, g.ascent);
            line.descent = std::min(line.descent, g.descent);
            line.height = std::max(line.height, g.lineHeight);
        }
        if (line.height == 0) {
            const float scale = fontSize / float(font->fontSize());
            line.height = float(font->lineHeight()) * scale;
            line.ascent = float(font->ascent()) * scale;
            line.descent = float(font->descent()) * scale;
        }
        lines_.push_back(line);
        line = Line{};
        line.first = next;
        pen = 0;
        lastSpace = SIZE_MAX;
    };
    for (size_t i = 0; i < glyphs_.size(); ++i) {
        const Glyph& g = glyphs_[i];
        if (g.newline) {
            close(i, i + 1);
            continue;
        }
        if (g.space) lastSpace = i;
        if (wrapWidth > 0 && !g.space && pen + g.x1 > wrapWidth && lastSpace != SIZE_MAX && lastSpace >= line.first) {
            const size_t resume = lastSpace + 1;
            close(lastSpace, resume);
            for (size_t k = resume; k < i; ++k) pen += glyphs_[k].advance;
        }
        pen += g.advance;
    }
    close(glyphs_.size(), glyphs_.size());

    float blockH = 0, blockW = 0;
    for (const Line& l : lines_) {
        blockH += l.height;
        blockW = std::max(blockW, l.width);
    }
    preferred_ = {blockW, blockH};
    if (!emit) return;
    laidOut_ = preferred_;

    const float unit = isUI ? 1.0f : 0.1f;
    const int h = alignment & 0xFF, v = alignment & 0xFF00;
    const float left = -rectSize.x * 0.5f, top = rectSize.y * 0.5f;
    float y = v == 1024 ? -rectSize.y * 0.5f + blockH : v == 512 ? blockH * 0.5f : top;
    int counts[2] = {0, 0};
    for (const Glyph& g : glyphs_)
        if (g.visible) counts[g.material] += 4;
    for (int m = 0; m < 2; ++m) {
        TextMeshInfo& mi = info_.meshInfo[size_t(m)];
        if (int(mi.vertices.size()) < counts[m]) mi.resizeMeshInfo(counts[m]);
        mi.vertexCount = 0;
    }
    info_.characterInfo.resize(glyphs_.size());
    for (const Line& l : lines_) {
        const float baseline = y - l.ascent;
        const float slack = rectSize.x - l.width;
        float x = left + (h == 4 ? slack : h == 2 ? slack * 0.5f : 0.0f);
        for (size_t k = l.first; k < l.end; ++k) {
            const Glyph& g = glyphs_[k];
            TextMeshInfo& mi = info_.meshInfo[size_t(g.material)];
            TextCharacterInfo& c = info_.characterInfo[k];
            c.character = g.cp;
            c.materialReferenceIndex = g.material;
            c.vertexIndex = mi.vertexCount;
            c.isVisible = g.visible;
            if (g.visible) {
                const size_t b = size_t(mi.vertexCount);
                const float x0 = (x + g.x0) * unit, x1 = (x + g.x1) * unit;
                const float y0 = (baseline + g.y0) * unit, y1 = (baseline + g.y1) * unit;
                mi.vertices[b] = {x0, y0, 0};
                mi.vertices[b + 1] = {x0, y1, 0};
                mi.vertices[b + 2] = {x1, y1, 0};
                mi.vertices[b + 3] = {x1, y0, 0};
                for (size_t q = 0; q < 4; ++q) {
                    mi.uvs0[b + q] = g.uv[q];
                    mi.uvs2[b + q] = {0, 0};
                    mi.colors32[b + q] = g.color;
                    mi.normals[b + q] = {0, 0, -1};
                    mi.tangents[b + q] = {-1, 0, 0, 1};
                }
                mi.vertexCount += 4;
            }
            x += g.advance;
        }
        // Characters past a wrap point (the space the line broke at, a newline) stay invisible.
        if (l.end < glyphs_.size()) {
            TextCharacterInfo& c = info_.characterInfo[l.end];
            c.character = glyphs_[l.end].cp;
            c.materialReferenceIndex = 0;
            c.vertexIndex = info_.meshInfo[0].vertexCount;
            c.isVisible = false;
        }
        y -= l.height;
    }
    info_.characterCount = int(glyphs_.size());
    info_.lineCount = int(lines_.size());
    info_.materialCount = counts[1] > 0 ? 2 : 1;
    for (auto& mi : info_.meshInfo) mi.clearUnusedVertices();
}

void RichText::forceMeshUpdate() {
    if (!font) return;
    if (enableAutoSizing) fontSize = fitFontSize();
    parse();
    layout(enableWordWrapping ? rectSize.x : 0.0f, true);
    materials_[0] = instanceMaterial_ ? instanceMaterial_ : fontSharedMaterial();
    // The atlas texture is replaced when it grows; a material set in the font's place follows it.
    if (materials_[0] != font->material() && materials_[0]->mainTexture() != font->texture().get())
        materials_[0]->setMainTexture(font->texture().get());
    materials_[1] = spriteAsset ? spriteAsset->material() : nullptr;
    updateVertexData();
    const bool textChanged = !everBuilt_ || builtText_ != text;
    builtText_ = text;
    builtFont_ = font.get();
    builtSize_ = fontSize;
    builtAlignment_ = alignment;
    builtRect_ = rectSize;
    builtColor_ = color;
    builtWrap_ = enableWordWrapping;
    builtAutoSize_ = enableAutoSizing;
    builtSizeMin_ = fontSizeMin;
    builtSizeMax_ = fontSizeMax;
    everBuilt_ = true;
    if (textChanged) {
        // Copied: a listener may add or remove listeners.
        const size_t n = listeners().list.size();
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
        const size_t n = size_t(std::clamp(mi.vertexCount, 0, int(mi.vertices.size())));
        mesh.vertices.assign(mi.vertices.begin(), mi.vertices.begin() + ptrdiff_t(n));
        mesh.uv.assign(mi.uvs0.begin(), mi.uvs0.begin() + ptrdiff_t(n));
        mesh.uv2.assign(mi.uvs2.begin(), mi.uvs2.begin() + ptrdiff_t(n));
        mesh.normals.assign(mi.normals.begin(), mi.normals.begin() + ptrdiff_t(n));
        mesh.tangents.assign(mi.tangents.begin(), mi.tangents.begin() + ptrdiff_t(n));
        mesh.colors.resize(n);
        for (size_t i = 0; i < n; ++i) mesh.colors[i] = glm::vec4(mi.colors32[i]) / 255.0f;
        mesh.triangles.resize(n / 4 * 6);
        for (size_t q = 0; q < n / 4; ++q) {
            const int b = int(q * 4);
            int* t = &mesh.triangles[q * 6];
            t[0] = b, t[1] = b + 1, t[2] = b + 2, t[3] = b + 2, t[4] = b + 3, t[5] = b;
        }
        mesh.apply();
        mesh.recalculateBounds();
    }
}

float RichText::preferredWidth() {
    if (!font) return 0;
    parse();
    layout(0, false);
    return preferred_.x * (isUI ? 1.0f : 0.1f);
}

float RichText::preferredHeight() {
    if (!font) return 0;
    parse();
    layout(enableWordWrapping ? rectSize.x : 0.0f, false);
    return preferred_.y * (isUI ? 1.0f : 0.1f);
}

bool RichText::changed() const {
    return !everBuilt_ || builtText_ != text || builtFont_ != font.get() || builtSize_ != fontSize ||
           builtAlignment_ != alignment || builtRect_ != rectSize || builtColor_ != color ||
           builtWrap_ != enableWordWrapping || builtAutoSize_ != enableAutoSizing ||
           (enableAutoSizing && (builtSizeMin_ != fontSizeMin || builtSizeMax_ != fontSizeMax));
}

std::shared_ptr<Material> RichText::fontSharedMaterial() const {
    if (sharedMaterial_) return sharedMaterial_;
    return font ? font->material() : nullptr;
}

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

Rect RichText::localRect() const {
    const float unit = isUI ? 1.0f : 0.1f;
    return {-rectSize.x * 0.5f * unit, -rectSize.y * 0.5f * unit, rectSize.x * unit, rectSize.y * unit};
}

namespace {
std::vector<RichText*>& labels() {
    static std::vector<RichText*> l;
    return l;
}
}  // namespace

const std::vector<RichText*>& RichText::enabledLabels() { return labels(); }
void RichText::onEnabled() { labels().push_back(this); }
void RichText::onDisabled() { std::erase(labels(), this); }

void RichText::onLateUpdate() {
    if (font && changed()) forceMeshUpdate();
}

}  // namespace engine
