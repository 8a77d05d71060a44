// The soft-masked UI image: its own material, the mask's canvas rectangle mapped onto the mask
// texture, inverse by keyword.
#include "host/render/mask/UISoftMasked.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "host/render/mask/AlphaMaskArea.h"
#include "host/render/mask/MaskMaterials.h"
#include "luabind/Declare.h"

// Gives a UI image a material of its own and keeps its mask texture, mapping and blend factors in
// step with another image. The first frame runs Build, which creates the material and sets the
// inverse keyword; each update then runs SetMask, which gets the mask's rectangle from
// GetCanvasRect and has MapAlphaMask turn it into scale, offset and area. A moved mask or changed
// blendOption shows on the next update, while a changed inverse needs another Build.
SLOT_DECLARE(UISoftMasked, "UISoftMasked") {
    c.base<engine::Component>()
        .field<&UISoftMasked::m_maskGraphic>("m_maskGraphic")
        .field<&UISoftMasked::blendOption>("blendOption")
        .field<&UISoftMasked::inverse>("inverse")
        .method<&UISoftMasked::Build>("Build")
        .method<&UISoftMasked::GetCanvasRect>("GetCanvasRect");
}

void UISoftMasked::onCreated() {
    m_WorldCorners.assign(4, glm::vec3(0.0f));
    m_CanvasCorners.assign(4, glm::vec3(0.0f));
}

void UISoftMasked::Build() {
    auto* image = sceneObject()->getComponent<engine::Image>();
    if (!image) return;
    m_graphic.reset(image);
    mat = mask::NewMaterial("Customer/UISoftMasked");
    image->setMaterial(mat);
    if (inverse) mat->enableKeyword("INVERSE_MASK");
    else mat->disableKeyword("INVERSE_MASK");
    SetMask();
}

void UISoftMasked::onUpdate() {
    if (m_graphic && mat) SetMask();
}

engine::Rect UISoftMasked::GetCanvasRect() {
    engine::Image* m = m_maskGraphic.get();
    engine::RectTransform* rt = m ? m->rectTransform() : nullptr;
    if (!rt) return {};
    // The corners are written through a bare pointer, so four elements must exist before the call.
    if (m_WorldCorners.size() < 4) m_WorldCorners.assign(4, glm::vec3(0.0f));
    if (m_CanvasCorners.size() < 4) m_CanvasCorners.assign(4, glm::vec3(0.0f));
    rt->getWorldCorners(m_WorldCorners.data());
    // This is the canvas of the masked image, not the mask's, so the rectangle lands in the space
    // of the image being drawn. Without a canvas the world corners are used as they are.
    engine::Canvas* canvas = m_graphic ? m_graphic->canvas() : nullptr;
    for (size_t i = 0; i < 4; ++i)
        m_CanvasCorners[i] = canvas ? canvas->transform()->inverseTransformPoint(m_WorldCorners[i]) : m_WorldCorners[i];
    // Corners 0 and 2 are diagonal opposites: (-50, -20) and (50, 20) give a rectangle at (-50,
    // -20), 100 wide and 40 high.
    const glm::vec3 c0 = m_CanvasCorners[0], c2 = m_CanvasCorners[2];
    return {c0.x, c0.y, c2.x - c0.x, c2.y - c0.y};
}

void UISoftMasked::SetMask() {
    engine::Image* m = m_maskGraphic.get();
    // Without a mask image or sprite the material keeps its last mask values.
    if (!m || !m->sprite || !mat) return;
    const mask::AlphaMaskArea area = mask::MapAlphaMask(*m->sprite, GetCanvasRect());
    maskScale = area.scale;
    maskOffset = area.offset;
    mat->setTextureScale("_AlphaMask", area.scale);
    mat->setTextureOffset("_AlphaMask", area.offset);
    mat->setTexture("_AlphaMask", m->mainTexture());
    mat->setVector("_AlphaArea", area.area);
    switch (blendOption) {
        case BlendOption::Normal:
            mat->setInt("_SrcBlend", 5);
            mat->setInt("_DstBlend", 10);
            break;
        case BlendOption::Addictive:
        // Shares the pair above; only _DstBlend sets these two apart from Normal.
        case BlendOption::Lighten:
            mat->setInt("_SrcBlend", 5);
            mat->setInt("_DstBlend", 1);
            break;
        default: break;  // no named option: the blend is left as it is
    }
}
