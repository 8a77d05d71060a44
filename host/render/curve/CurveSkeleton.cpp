// The curve skeleton's material swap and the values its shader reads.
#include "host/render/curve/CurveSkeleton.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonRenderSeparator.h"
#include "host/render/curve/CurveAlphaMask.h"
#include "host/render/curve/CurveGroup.h"
#include "host/render/curve/CurveShaders.h"
#include "luabind/Declare.h"

// Draws a skeleton with one material in place of its atlas pages' materials, and keeps that
// material's colour, group area and alpha mask up to date. Build runs on the first frame and can
// be called again from scripts: it has Init cache the renderer and make the material, registers
// the overrides, then joins the parent's mask and the group. Init does nothing once a renderer is
// cached; without one it makes no material, and the next Build tries again. The later updates all
// write into that same material and leave it alone while it does not exist.
void CurveSkeleton::Init() {
    if (orInit()) return;
    m_meshRenderer = sceneObject()->getComponent<engine::MeshRenderer>();
    if (!m_meshRenderer) return;
    m_material = std::make_shared<engine::Material>(CurveShaders::Find("Customer/CurveSkeleton"));
    m_material->setName("Customer/CurveSkeleton");
}

void CurveSkeleton::Build() {
    Init();
    if (m_meshRenderer) {
        try {
            // An unknown layer name throws. Catching it here lets the sorting order, the material
            // overrides and the group registration still take place.
            m_meshRenderer->setSortingLayerName(m_sortingLayerName);
        } catch (const std::invalid_argument& e) {
            engine::Log::error("CurveSkeleton '" + sceneObject()->name() + "': " + e.what());
        }
        m_meshRenderer->sortingOrder = m_sortingOrder;
    }
    // Without a mesh renderer there is no material to swap in, but the group set-up still has to
    // run.
    if (!m_material) return InitMaskGroup();
    auto* animation = sceneObject()->getComponent<engine::SkeletonAnimation>();
    if (animation && animation->data()) {
        const int pages = int(animation->data()->atlas.pages.size());
        for (int i = 0; i < pages; ++i) {
            engine::Material* page = animation->pageMaterial(i);
            if (!page) continue;
            // The one material holds a single main texture, so after the loop it has that of the
            // last page with a material. The override is keyed by the page's material, which is
            // why pages without one are skipped.
            m_material->setMainTexture(page->mainTexture());
            animation->customMaterialOverride()[page] = m_material;
        }
        // A separated skeleton draws its pieces with the separator's slot materials.
        if (auto* separator = sceneObject()->getComponent<engine::SkeletonRenderSeparator>())
            for (const engine::SlotData& slot : animation->data()->slots) separator->slotMaterials[slot.name] = m_material;
    }
    // Only the direct parent is searched for a mask. The keyword is set or cleared on each Build,
    // so a skeleton built again after leaving its mask does not keep the masked variant.
    engine::SceneObject* parent = sceneObject()->parent();
    if (CurveAlphaMask* mask = parent ? parent->getComponent<CurveAlphaMask>() : nullptr) {
        m_material->enableKeyword("HAS_ALPHAMASK");
        mask->AddCurveSkeletonChild(this);
    } else {
        m_material->disableKeyword("HAS_ALPHAMASK");
    }
    InitMaskGroup();
}

// Without a group only the colour is written; the area and centre keep the values they had.
void CurveSkeleton::UpdateMaskGroupClipRect() {
    if (!orInit() || !m_material) return;
    m_material->setColor("_Color", m_color);
    if (CurveGroup* g = group()) {
        m_material->setFloat("_AreaWidth", g->m_areaSize.x);
        m_material->setFloat("_AreaHeight", g->m_areaSize.y);
        m_material->setVector("_Center", glm::vec4(g->axisPoint(), 0.0f));
    }
}

// Nothing at all is written, the colour included, unless the sprite has a texture. The two world
// corners are taken into this object's local space, and their z is dropped.
void CurveSkeleton::SetMaskArea(glm::vec3 areaMin, glm::vec3 areaMax, engine::Sprite* sprite) {
    if (!orInit() || !m_material || !sprite || !sprite->texture()) return;
    m_material->setColor("_Color", m_color);
    const glm::vec3 a = transform()->inverseTransformPoint(areaMin), c = transform()->inverseTransformPoint(areaMax);
    const engine::Rect L{a.x, a.y, c.x - a.x, c.y - a.y};
    const engine::Rect T = sprite->textureRect();
    const float W = float(sprite->texture()->width()), H = float(sprite->texture()->height());
    m_material->setTexture("_AlphaMask", sprite->texture());
    // An area without width or height would divide by zero below. Scale 0 with offset -1 sends
    // every position to -1, outside the texture's 0 to 1 range.
    if (L.width == 0 || L.height == 0) {
        m_material->setTextureScale("_AlphaMask", {0, 0});
        m_material->setTextureOffset("_AlphaMask", {-1, -1});
    } else {
        // Solves scale * position + offset so that the local area lands on the sprite's part of
        // the texture. With W 256, T.x 64, T.width 128, L.x -2 and L.width 4, sx is 0.5 / 4 =
        // 0.125 and the offset 0.25 + 0.25 = 0.5, so -2 maps to 0.25 and 2 to 0.75.
        const float sx = T.width / W / L.width, sy = T.height / H / L.height;
        m_material->setTextureOffset("_AlphaMask", {T.x / W - sx * L.x, T.y / H - sy * L.y});
        m_material->setTextureScale("_AlphaMask", {sx, sy});
    }
    m_material->setVector("_AlphaArea", {T.x / W, T.y / H, T.xMax() / W, T.yMax() / H});
}

// The order is stored even before a renderer is cached; Build applies it then.
void CurveSkeleton::setSortingOrder(int order) {
    m_sortingOrder = order;
    if (m_meshRenderer) m_meshRenderer->sortingOrder = order;
}

void CurveSkeleton::setColor(glm::vec4 c) {
    m_color = c;
    if (m_material) m_material->setColor("_Color", m_color);
}

void CurveSkeleton::setAlpha(float a) {
    m_color.a = a;
    if (m_material) m_material->setColor("_Color", m_color);
}

void CurveSkeleton::setCenter(glm::vec3 v) {
    if (m_material) m_material->setVector("_Center", {v, 1.0f});
}

SLOT_DECLARE(CurveSkeleton, "CurveSkeleton") {
    c.base<CurveGroupChildren>()
        .field<&CurveSkeleton::m_sortingLayerName>("m_sortingLayerName")
        .field<&CurveSkeleton::m_sortingOrder>("m_sortingOrder")
        .field<&CurveSkeleton::m_color>("m_color")
        .method<&CurveSkeleton::Build>("Build")
        .method<&CurveSkeleton::SetMaskArea>("SetMaskArea")
        .params({"areaMin", "areaMax", "sprite"})
        .method<&CurveSkeleton::UpdateMaskGroupClipRect>("UpdateMaskGroupClipRect")
        .property("sortingOrder", &CurveSkeleton::sortingOrder, &CurveSkeleton::setSortingOrder)
        .property("color", &CurveSkeleton::color, &CurveSkeleton::setColor)
        .property("alpha", &CurveSkeleton::alpha, &CurveSkeleton::setAlpha)
        .writeonly("center", &CurveSkeleton::setCenter);
}
