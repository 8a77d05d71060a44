// The curve item's strip mesh, its material choice and the values its shader reads.
#include "host/render/curve/CurveItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "host/render/curve/CurveAlphaMask.h"
#include "host/render/curve/CurveBend.h"
#include "host/render/curve/CurveGroup.h"
#include "host/render/curve/CurveShaders.h"
#include "luabind/Declare.h"

using engine::Material;

std::shared_ptr<Material> CurveItem::m_defaultNormalMaterial;
std::shared_ptr<Material> CurveItem::m_defaultAddictiveMaterial;
std::shared_ptr<Material> CurveItem::m_defaultLightenMaterial;

namespace {
constexpr const char* kShader = "Customer/CurveItem";
constexpr const char* kAlphaMaskKeyword = "HAS_ALPHAMASK";
}  // namespace

std::shared_ptr<Material> CurveItem::GetDefaultMaterial(BlendOption option) {
    std::shared_ptr<Material>* slot = &m_defaultNormalMaterial;
    int src = 1, dst = 10;
    if (option == BlendOption::Lighten) slot = &m_defaultLightenMaterial, src = 2, dst = 1;
    else if (option == BlendOption::Addictive) slot = &m_defaultAddictiveMaterial, src = 1, dst = 1;
    if (!*slot) {
        *slot = CurveShaders::NewMaterial(kShader);
        (*slot)->disableKeyword(kAlphaMaskKeyword);
        CurveShaders::SetBlend(**slot, src, dst);
    }
    return *slot;
}

void CurveItem::Init() {
    if (orInit()) return;
    m_mainTexPropertyId = engine::Shader::PropertyToID("_MainTex");
    m_centerPropertyId = engine::Shader::PropertyToID("_Center");
    m_colorPropertyId = engine::Shader::PropertyToID("_Color");
    m_areaWidthPropertyId = engine::Shader::PropertyToID("_AreaWidth");
    m_areaHeightPropertyId = engine::Shader::PropertyToID("_AreaHeight");
    m_alphaMaskPropertyId = engine::Shader::PropertyToID("_AlphaMask");
    m_alphaMaskSTPropertyId = engine::Shader::PropertyToID("_AlphaMask_ST");
    m_alphaAreaPropertyId = engine::Shader::PropertyToID("_AlphaArea");
    m_meshFilter = sceneObject()->getComponent<engine::MeshFilter>();
    m_meshRenderer = sceneObject()->getComponent<engine::MeshRenderer>();
    m_materialProperty.emplace();
    if (m_meshRenderer) m_meshRenderer->setPropertyBlock(*m_materialProperty);
    mesh = std::make_shared<engine::Mesh>();
    mesh->setName(sceneObject()->name());
    mesh->markDynamic();
    if (m_meshFilter) m_meshFilter->sharedMesh = mesh;
}

void CurveItem::Build() {
    Init();
    if (m_meshRenderer) {
        try {
            m_meshRenderer->setSortingLayerName(m_sortingLayerName);
        } catch (const std::invalid_argument& e) {
            engine::Log::error("CurveItem '" + sceneObject()->name() + "': " + e.what());
        }
        m_meshRenderer->sortingOrder = m_sortingOrder;
    }
    engine::SceneObject* parent = sceneObject()->parent();
    CurveAlphaMask* mask = parent ? parent->getComponent<CurveAlphaMask>() : nullptr;
    std::shared_ptr<Material> chosen;
    if (!mask) {
        chosen = m_material ? m_material : GetDefaultMaterial(blendOption);
    } else if (!m_material) {
        ownMaterial_ = CurveShaders::NewMaterial(kShader);
        if (blendOption == BlendOption::Lighten) CurveShaders::SetBlend(*ownMaterial_, 2, 1);
        else if (blendOption == BlendOption::Addictive) CurveShaders::SetBlend(*ownMaterial_, 1, 1);
        else if (blendOption == BlendOption::Normal) CurveShaders::SetBlend(*ownMaterial_, 1, 10);
        mask->AddCurveChild(this);
        ownMaterial_->enableKeyword(kAlphaMaskKeyword);
        chosen = ownMaterial_;
    } else {
        ownMaterial_ = Material::Copy(*m_material);
        ownMaterial_->setRenderQueue(3000);
        chosen = ownMaterial_;
    }
    if (m_meshRenderer) m_meshRenderer->setSharedMaterial(chosen);
    if (CurveAlphaMask* self = sceneObject()->getComponent<CurveAlphaMask>(); self && m_meshRenderer)
        m_meshRenderer->setEnabled(self->showMask);
    for (engine::Collider* collider : sceneObject()->getComponents<engine::Collider>()) collider->setRayTarget(this, this);
    InitMaskGroup();
}

std::optional<float> CurveItem::raycastFor(const engine::Collider& collider, const engine::Ray& ray, float maxDistance) const {
    const engine::Bounds box = collider.bounds();
    CurveGroup* g = group();
    if (!g || !(g->m_curveRadius > 0)) return box.raycast(ray, maxDistance);
    const glm::vec3 axis = g->axisPoint();
    const float d = axis.z - box.center().z;  // the flat strip's distance from the axis
    if (!(d > 1e-6f)) return box.raycast(ray, maxDistance);
    // The bent strip lies on the cylinder of radius d about the axis: where the ray meets it,
    // nearer side first (a far side shows through where nothing nearer is drawn).
    const float oy = ray.origin.y - axis.y, oz = ray.origin.z - axis.z, uy = ray.direction.y, uz = ray.direction.z;
    const float a = uy * uy + uz * uz, b = 2 * (oy * uy + oz * uz), c = oy * oy + oz * oz - d * d;
    if (!(a > 1e-12f)) return std::nullopt;  // along the axis: never meets the drum
    const float disc = b * b - 4 * a * c;
    if (disc < 0) return std::nullopt;
    const float root = std::sqrt(disc);
    const engine::Rect zone = g->zoneNow();
    for (const float t : {(-b - root) / (2 * a), (-b + root) / (2 * a)}) {
        if (t < 0 || t > maxDistance) continue;
        const glm::vec3 flat = CurveBend::Unbend(ray.origin + ray.direction * t, axis);
        // The shader clips the flat strip to the zone, x as well (the item's centre has w = 1).
        const bool inBox = flat.x >= box.min.x && flat.x <= box.max.x && flat.y >= box.min.y && flat.y <= box.max.y;
        if (inBox && zone.contains({flat.x, flat.y})) return t;
    }
    return std::nullopt;
}

void CurveItem::UpdateMaskGroupClipRect() {
    if (!orInit()) return;
    UpdateMesh();
    UpdateMaterialAtt();
}

void CurveItem::drawNothing() {
    stripBuilt_ = false;
    if (!mesh || mesh->triangles.empty()) return;
    mesh->triangles.clear();
    mesh->apply();
}

void CurveItem::UpdateMesh() {
    CurveGroup* g = group();
    if (!g || !m_mainSprite || !mesh) return;
    if (!g->radiusUsable()) return drawNothing();
    const engine::Sprite& s = *m_mainSprite;
    const engine::Texture* tex = s.texture();
    const StripInputs in{s.rect(), s.textureRect(), tex ? float(tex->width()) : 0.0f, tex ? float(tex->height()) : 0.0f,
                         m_size, g->m_curveRadius};
    // The strip lies flat in the item's own space and depends on nothing else: an item that only
    // moved (a spinning reel's usual frame) keeps its mesh and refreshes its bent bounds.
    const bool rebuilt = !(stripBuilt_ && in == strip_ && mesh->version() == stripVersion_);
    if (rebuilt && !buildStrip(in, s)) return;
    updateBounds(*g);
}

bool CurveItem::buildStrip(const StripInputs& in, const engine::Sprite& s) {
    stripBuilt_ = false;
    const engine::Rect &R = in.R, &T = in.T;
    const glm::vec2 o = T.position() - R.position();
    const float W = in.W, H = in.H;
    const float w = in.size.x, h = in.size.y, r = in.radius;

    const float hv = h * T.height / R.height;
    const float segments = std::ceil(hv / (r / 20.0f));
    // No visible height (or a sprite without size or texture) makes no rows to divide it into.
    if (!(segments >= 1.0f) || !(W > 0) || !(H > 0)) {
        if (!reportedNoSegments_) {
            reportedNoSegments_ = true;
            engine::Log::error("CurveItem '" + sceneObject()->name() + "': sprite '" + s.name() +
                               "' at height " + std::to_string(h) + " has no visible height to build a strip from; nothing is drawn");
        }
        m_segmentCount = 0;
        drawNothing();
        return false;
    }
    reportedNoSegments_ = false;
    const int n = int(segments);
    m_segmentCount = n;

    const size_t count = size_t(2 * n + 2);
    if (verts.size() < count) verts = std::vector<glm::vec3>(count);
    else std::fill(verts.begin() + ptrdiff_t(count), verts.end(), glm::vec3(0.0f));
    if (uvs.size() < count) uvs = std::vector<glm::vec2>(count);
    else std::fill(uvs.begin() + ptrdiff_t(count), uvs.end(), glm::vec2(0.0f));

    const size_t used = size_t(6 * n);
    if (indices.size() < used) {
        indices = std::vector<int>(used);
        for (int k = 0; k < n; ++k) {
            int* t = &indices[size_t(6 * k)];
            t[0] = 2 * k, t[1] = 2 * k + 2, t[2] = 2 * k + 1, t[3] = 2 * k + 1, t[4] = 2 * k + 2, t[5] = 2 * k + 3;
        }
    }
    // The mesh draws the used segments only: the index buffer keeps its longer length and
    // contents, but a left-over segment would join the top row to zeroed vertices at the origin.
    mesh->triangles.assign(indices.begin(), indices.begin() + ptrdiff_t(used));

    const float left = -w / 2 + w * o.x / R.width;
    const float right = left + w * T.width / R.width;
    const float bottom = -h / 2 + h * o.y / R.height;
    for (int i = 0; i <= n; ++i) {
        const float y = bottom + float(i) * hv / float(n);
        verts[size_t(2 * i)] = {left, y, 0};
        verts[size_t(2 * i + 1)] = {right, y, 0};
        const float v = T.height * float(i) / H / float(n) + T.y / H;
        uvs[size_t(2 * i)] = {T.x / W, v};
        uvs[size_t(2 * i + 1)] = {T.xMax() / W, v};
    }
    mesh->vertices = verts;
    mesh->uv = uvs;
    mesh->apply();  // also the flat bounds
    flatLo_ = mesh->bounds().min(), flatHi_ = mesh->bounds().max();
    columns_ = {left, right}, rows_ = {bottom, bottom + hv};
    strip_ = in;
    stripBuilt_ = true;
    boundsFor_ = {};
    stripVersion_ = mesh->version();
    return true;
}

void CurveItem::updateBounds(CurveGroup& g) {
    const engine::Transform* t = transform();
    const glm::vec3 axis = g.axisPoint();
    const BoundsInputs key{t->version(), axis, true};
    if (key == boundsFor_) return;
    boundsFor_ = key;
    // The drawn strip is bent: its bounds take the bent strip as well as the flat one. Along a
    // column the bend's extremes are at its ends, where it crosses the axis's height (the
    // front) and a quarter turn from there (the highest and lowest points).
    glm::vec3 lo = flatLo_, hi = flatHi_;
    const glm::mat4& M = t->localToWorldMatrix();
    const float bottom = rows_.x, top = rows_.y;
    const bool axisAligned = M[0].y == 0 && M[0].z == 0 && M[1].x == 0 && M[1].z == 0 && M[2].x == 0 && M[2].y == 0 &&
                             M[0].x != 0 && M[1].y != 0 && M[2].z != 0;
    if (axisAligned) {
        // Scale and move only: the bend keeps x, and both columns share their heights and depth,
        // so one column's ends give the whole box (x is already the flat one's).
        const float sy = M[1].y, sz = M[2].z, ty = M[3].y, tz = M[3].z;
        const float d = axis.z - tz;
        auto take = [&](float by, float bz) {
            const float ly = (by - ty) / sy, lz = (bz - tz) / sz;
            lo.y = std::min(lo.y, ly), hi.y = std::max(hi.y, ly);
            lo.z = std::min(lo.z, lz), hi.z = std::max(hi.z, lz);
        };
        // On the axis nothing is rolled: the flat box is the drawn one.
        if (std::abs(d) > 1e-6f) {
            const float pi = std::numbers::pi_v<float>;
            const float y0 = sy * bottom + ty, y1 = sy * top + ty;
            const float u0 = (y0 - axis.y) / d, u1 = (y1 - axis.y) / d;
            const float a0 = std::clamp(u0, -pi, pi);
            const float s0 = std::sin(a0), c0 = std::cos(a0);
            float s1, c1;
            if (std::abs(u0) <= pi && std::abs(u1) <= pi) {
                // The far end turns by the strip's own angle, fixed while its height, scale and
                // distance are: one sine and cosine per move instead of two.
                const float turn = sy * (top - bottom) / d;
                if (turn != turn_) turn_ = turn, turnSin_ = std::sin(turn), turnCos_ = std::cos(turn);
                s1 = s0 * turnCos_ + c0 * turnSin_, c1 = c0 * turnCos_ - s0 * turnSin_;
            } else {
                const float a1 = std::clamp(u1, -pi, pi);
                s1 = std::sin(a1), c1 = std::cos(a1);
            }
            // Between its ends a column's bent points lie within the flat box (a point moves
            // no further up or down than its arc, and no nearer than the front, the flat plane).
            take(axis.y + d * s0, axis.z - d * c0);
            take(axis.y + d * s1, axis.z - d * c1);
        }
    } else {
        const glm::mat4 toLocal = glm::inverse(M);
        auto take = [&](glm::vec3 world) {
            const glm::vec3 p = glm::vec3(toLocal * glm::vec4(CurveBend::Bend(world, axis), 1.0f));
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        };
        for (const float x : {columns_.x, columns_.y}) {
            const glm::vec3 w0 = glm::vec3(M * glm::vec4(x, bottom, 0, 1)), w1 = glm::vec3(M * glm::vec4(x, top, 0, 1));
            take(w0);
            take(w1);
            const float quarter = (axis.z - w0.z) * 1.5707964f;
            for (const float h : {axis.y, axis.y + quarter, axis.y - quarter})
                if ((h - w0.y) * (h - w1.y) < 0) take(glm::mix(w0, w1, (h - w0.y) / (w1.y - w0.y)));
        }
    }
    mesh->setBounds(engine::RenderBounds::fromMinMax(lo, hi));
    stripVersion_ = mesh->version();
    // The renderer caches its world box behind its transform; a box that changed under the same
    // transform (a new strip, a moved axis, or bounds already read this frame) must reach it.
    if (m_meshRenderer) m_meshRenderer->currentBounds();
}

void CurveItem::UpdateMaterialAtt() {
    if (!m_materialProperty) return;
    engine::PropertyBlock& b = *m_materialProperty;
    CurveGroup* g = group();
    engine::Texture* tex = m_mainSprite ? m_mainSprite->texture() : nullptr;
    AttValues now{bool(m_mainSprite), tex, m_color, g != nullptr};
    if (g) now.area = g->m_areaSize, now.center = g->axisPoint();
    // The block already holds these values when nothing wrote it since they were written (a
    // spinning reel's usual frame): then only a renderer without them needs the block again.
    if (!(holdsAtt() && now == att_ && (!tex || att_.texture.get() == tex))) {
        if (m_mainSprite) b.setTexture("_MainTex", tex);
        b.setColor("_Color", m_color);
        if (g) {
            b.setFloat("_AreaWidth", g->m_areaSize.x);
            b.setFloat("_AreaHeight", g->m_areaSize.y);
            b.setVector("_Center", glm::vec4(now.center, 1.0f));
        }
        att_ = now;
        att_.texture.reset(tex);
        att_.written = true;
        att_.stamp = b.stamp();
    }
    if (m_meshRenderer && m_meshRenderer->propertyBlock().stamp() != b.stamp()) applyBlock();
}

bool CurveItem::holdsAtt() const {
    return att_.written && m_materialProperty && att_.stamp == m_materialProperty->stamp();
}

void CurveItem::applyBlock() {
    if (m_meshRenderer && m_materialProperty) m_meshRenderer->setPropertyBlock(*m_materialProperty);
}

void CurveItem::SetMaskArea(glm::vec3 areaMin, glm::vec3 areaMax, engine::Sprite* sprite) {
    if (!m_materialProperty || !sprite || !sprite->texture()) return;
    engine::PropertyBlock& b = *m_materialProperty;
    b.setColor("_Color", m_color);
    const glm::vec3 a = transform()->inverseTransformPoint(areaMin), c = transform()->inverseTransformPoint(areaMax);
    // Kept as given, not re-normalised: a mirrored mask item hands its corners reversed, and
    // the mapping then mirrors the mask texture just as the mask item itself is drawn.
    const engine::Rect L{a.x, a.y, c.x - a.x, c.y - a.y};
    const engine::Rect T = sprite->textureRect();
    const float W = float(sprite->texture()->width()), H = float(sprite->texture()->height());
    if (L.width == 0 || L.height == 0) {
        // A mask of no size covers nothing: every point maps outside the mask's area.
        b.setVector("_AlphaMask_ST", {0, 0, -1, -1});
    } else {
        const float sx = T.width / W / L.width, sy = T.height / H / L.height;
        b.setVector("_AlphaMask_ST", {sx, sy, T.x / W - sx * L.x, T.y / H - sy * L.y});
    }
    b.setTexture("_AlphaMask", sprite->texture());
    b.setVector("_AlphaArea", {T.x / W, T.y / H, T.xMax() / W, T.yMax() / H});
    applyBlock();
}

void CurveItem::GetPropertyBlock(engine::PropertyBlock& block) const {
    if (m_materialProperty && m_meshRenderer) m_meshRenderer->getPropertyBlock(block);
}

void CurveItem::SetPropertyBlock(const engine::PropertyBlock& block) {
    if (!orInit() || !m_meshRenderer) return;
    m_meshRenderer->setPropertyBlock(block);
    // Later writes of the item start from what was set, so neither side's values are lost.
    static_cast<engine::PropertySheet&>(*m_materialProperty) = block;
}

void CurveItem::setSortingOrder(int order) {
    m_sortingOrder = order;
    if (m_meshRenderer) m_meshRenderer->sortingOrder = order;
}

void CurveItem::setAlpha(float alpha) {
    glm::vec4 c = m_color;
    c.a = alpha;
    setColor(c);
}

void CurveItem::setColor(glm::vec4 color) {
    m_color = color;
    if (!orInit()) return;
    // Still what the group's values were written with, but for the colour itself.
    const bool kept = holdsAtt();
    // The same colour again (a reel cell in full view, every frame) is already on the renderer.
    if (kept && att_.color == color && m_meshRenderer && m_meshRenderer->propertyBlock().stamp() == m_materialProperty->stamp())
        return;
    m_materialProperty->setColor("_Color", m_color);
    if (kept) att_.color = m_color, att_.stamp = m_materialProperty->stamp();
    applyBlock();
}

void CurveItem::setCenter(glm::vec3 v) {
    if (!orInit()) return;
    m_materialProperty->setVector("_Center", {v, 1.0f});
    applyBlock();
}

engine::Rect CurveItem::worldRect() const {
    const glm::vec3 p = transform()->position(), s = transform()->lossyScale();
    const float w = m_size.x, h = m_size.y;
    return {p.x - s.x * w / 2, p.y - s.y * h / 2, w * s.x, h * s.y};
}

std::vector<glm::vec3> CurveItem::worldCorners() {
    const glm::vec3 p = transform()->position(), s = transform()->lossyScale();
    const float w = m_size.x, h = m_size.y;
    std::vector<glm::vec3> a = mVector3Pool ? mVector3Pool->Pop(2) : std::vector<glm::vec3>(2);
    a[0] = {p.x - s.x * w / 2, p.y - s.y * h / 2, p.z};
    a[1] = {p.x + s.x * w / 2, p.y + s.y * h / 2, p.z};
    return a;
}

engine::Material* CurveItem::sharedMaterial() const {
    return m_materialProperty && m_meshRenderer ? m_meshRenderer->sharedMaterial() : nullptr;
}

SLOT_DECLARE(CurveItem, "CurveItem") {
    c.base<CurveGroupChildren>()
        .field<&CurveItem::m_material>("m_material")
        .field<&CurveItem::m_color>("m_color")
        .field<&CurveItem::m_mainSprite>("m_mainSprite")
        .field<&CurveItem::m_size>("m_size")
        .field<&CurveItem::m_sortingLayerName>("m_sortingLayerName")
        .field<&CurveItem::m_sortingOrder>("m_sortingOrder")
        .field<&CurveItem::blendOption>("blendOption")
        .field<&CurveItem::m_mainTexPropertyId>("m_mainTexPropertyId")
        .field<&CurveItem::m_centerPropertyId>("m_centerPropertyId")
        .field<&CurveItem::m_colorPropertyId>("m_colorPropertyId")
        .field<&CurveItem::m_areaWidthPropertyId>("m_areaWidthPropertyId")
        .field<&CurveItem::m_areaHeightPropertyId>("m_areaHeightPropertyId")
        .field<&CurveItem::m_alphaMaskPropertyId>("m_alphaMaskPropertyId")
        .field<&CurveItem::m_alphaMaskSTPropertyId>("m_alphaMaskSTPropertyId")
        .field<&CurveItem::m_alphaAreaPropertyId>("m_alphaAreaPropertyId")
        .property("mVector3Pool", [](const CurveItem& i) { return i.mVector3Pool; },
                  [](CurveItem& i, std::shared_ptr<vd_System::ArrayGCPool<glm::vec3>> pool) { i.mVector3Pool = std::move(pool); })
        .method<&CurveItem::Build>("Build")
        .method<&CurveItem::UpdateMaskGroupClipRect>("UpdateMaskGroupClipRect")
        .method<&CurveItem::SetMaskArea>("SetMaskArea")
        .params({"areaMin", "areaMax", "sprite"})
        .method<&CurveItem::GetPropertyBlock>("GetPropertyBlock")
        .params({"block"})
        .method<&CurveItem::SetPropertyBlock>("SetPropertyBlock")
        .params({"block"})
        .property("sortingOrder", &CurveItem::sortingOrder, &CurveItem::setSortingOrder)
        .writeonly("alpha", &CurveItem::setAlpha)
        .writeonly("color", &CurveItem::setColor)
        .writeonly("center", &CurveItem::setCenter)
        // Rectangles reach the scripts as tables {x, y, width, height}, as template values do.
        .readonly("worldRect", [](const CurveItem& i) { return engine::Value(i.worldRect()); })
        .readonly("worldCorners", &CurveItem::worldCorners)
        .readonly("sharedMaterial", &CurveItem::sharedMaterial)
        .enumeration<BlendOption>("BlendOption", {{"Normal", BlendOption::Normal},
                                                  {"Addictive", BlendOption::Addictive},
                                                  {"Lighten", BlendOption::Lighten}});
}
