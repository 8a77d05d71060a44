// The soft-masked skeleton: one material for every page, the mask mapped in object space.
#include "host/render/mask/SkeletonSoftMasked.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonData.h"
#include "host/render/mask/AlphaMaskArea.h"
#include "host/render/mask/MaskMaterials.h"
#include "luabind/Declare.h"

// Draws a skeleton through one material that fades it by a mask sprite. The first frame creates
// the material and registers it as the override for the atlas pages; each update then maps the
// mask's world rectangle into the skeleton's space and writes the result, with the stencil
// settings, into that material. While the skeleton, the mask or its sprite is missing, updates
// return early and the material keeps its last values.
SLOT_DECLARE(SkeletonSoftMasked, "SkeletonSoftMasked") {
    c.base<engine::Component>()
        .field<&SkeletonSoftMasked::m_mask>("m_mask")
        .field<&SkeletonSoftMasked::m_stencilRef>("m_stencilRef")
        .field<&SkeletonSoftMasked::m_stencilComp>("m_stencilComp")
        .field<&SkeletonSoftMasked::m_stencilOp>("m_stencilOp");
}

void SkeletonSoftMasked::onFirstFrame() {
    m_material = mask::NewMaterial("Customer/SkeletonMaskElem");
    auto* s = sceneObject()->getComponent<engine::SkeletonAnimation>();
    m_skeletonAnimation.reset(s);
    if (s) {
        // Has to come before the instance's data is read below.
        s->state();  // takes its data
        engine::SkeletonInstance& inst = s->instance();
        if (const engine::SkeletonData* d = inst.data().get())
            for (int i = 0; i < int(d->atlas.pages.size()); ++i) {
                engine::Material* page = inst.sharedPageMaterial(i).get();
                m_material->setMainTexture(page ? page->mainTexture() : nullptr);
                // The override is keyed by the page's shared material, so the lookup above must
                // use the same pointer.
                inst.customMaterialOverride[page] = m_material;
            }
    }
    m_material->enableKeyword("HAS_ALPHAMASK");
}

void SkeletonSoftMasked::onUpdate() {
    engine::SkeletonAnimation* s = m_skeletonAnimation.get();
    engine::SpriteRenderer* m = m_mask.get();
    if (!s || !m || !m->sprite() || !m_material) return;
    const glm::vec2 W(m->bounds().size());
    const glm::vec3 P = m->transform()->position();
    const engine::Transform& t = *s->transform();
    // Both corners are converted separately and the size is their difference. A mask 4 wide around
    // x = 10, on an unrotated skeleton at x = 8 with scale 2, gives a.x = 0 and b.x = 2, so a
    // local width of 2.
    const glm::vec3 a = t.inverseTransformPoint({P.x - W.x / 2, P.y - W.y / 2, P.z});
    const glm::vec3 b = t.inverseTransformPoint({P.x + W.x / 2, P.y + W.y / 2, P.z});
    const mask::AlphaMaskArea area = mask::MapAlphaMask(*m->sprite(), {a.x, a.y, b.x - a.x, b.y - a.y});
    engine::Material& mat = *m_material;
    // Written on each update, so changes to the stencil fields take effect while running.
    mat.setInt("_Stencil", m_stencilRef);
    mat.setInt("_StencilComp", m_stencilComp);
    mat.setInt("_StencilOp", m_stencilOp);
    mat.setTextureScale("_AlphaMask", area.scale);
    mat.setTextureOffset("_AlphaMask", area.offset);
    mat.setVector("_AlphaArea", area.area);
    // A sprite without a texture falls back to plain white.
    mat.setTexture("_AlphaMask", m->sprite()->texture() ? m->sprite()->texture() : engine::Texture::white().get());
}
