// The masked skeleton: page materials replaced through the skeleton's override table, clip and
// self soft mask values in the block (one page) or the page materials (several).
#include "host/render/mask/CustomerSkeletonMasked.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "host/render/mask/CustomerRectMaskGroup.h"
#include "host/render/mask/GroupClipValues.h"
#include "host/render/mask/MaskMaterials.h"
#include "host/render/mask/SelfSoftMask.h"
#include "luabind/Declare.h"

// Replaces a skeleton's page materials with masked ones and writes colour, soft mask and group
// clip values to them. onCreated counts the atlas pages and fixes the storage: one page uses a
// property block over a shareable material, any other count uses a list of materials. The later
// steps go through write, which hides that choice, and return early until orInit is true. The
// first frame sets the mask texture, colour and soft rectangle before joining the group.
std::shared_ptr<engine::Material> CustomerSkeletonMasked::m_defaultMaterial;

SLOT_DECLARE(CustomerSkeletonMasked, "CustomerSkeletonMasked") {
    c.base<CustomerRectMaskGroupChildren>()
        .field<&CustomerSkeletonMasked::m_Color>("m_Color")
        .field<&CustomerSkeletonMasked::m_SelfSoftMask>("m_SelfSoftMask");
}

namespace {
const char* const kShader = "Customer/CustomerSkeletonMasked";
}

engine::SkeletonInstance* CustomerSkeletonMasked::findSkeleton() {
    auto* a = sceneObject()->getComponent<engine::SkeletonAnimation>();
    if (!a) return nullptr;
    // Called for its effect, not its result: onCreated asks the instance for its data right after
    // this returns.
    a->state();  // takes its data
    return &a->instance();
}

bool CustomerSkeletonMasked::orInit() const {
    // The flag is false until onCreated finds a single page, so a fresh member is judged by the
    // list, which is still null.
    return orOnlyUseOneMaterial ? m_materialProperty != nullptr : mMaterialList != nullptr;
}

void CustomerSkeletonMasked::onCreated() {
    if (orInit()) return;
    engine::SkeletonInstance* skel = findSkeleton();
    if (!skel) return;
    const engine::SkeletonData* data = skel->data().get();
    // Without data the count is 0: the list is made but stays empty, so the member counts as set
    // up and its writes touch nothing.
    const int pages = data ? int(data->atlas.pages.size()) : 0;
    if (pages == 1) {
        orOnlyUseOneMaterial = true;
        m_materialProperty = std::make_unique<engine::PropertyBlock>();
        m_MeshRenderer.reset(sceneObject()->getComponent<engine::MeshRenderer>());
        std::shared_ptr<engine::Material> m;
        // Only the first custom material matters here. If it is missing or dead, the class default
        // is used, which a subclass swaps through classDefault.
        if (!m_CustomMaterialList.empty() && mask::Alive(m_CustomMaterialList[0])) m = m_CustomMaterialList[0];
        else {
            std::shared_ptr<engine::Material>& def = classDefault();
            if (!mask::Alive(def)) def = mask::NewMaterial(kShader);
            m = def;
        }
        engine::Material* page = skel->sharedPageMaterial(0).get();
        // The table is keyed by the page's shared material, so the skeleton draws with m wherever
        // it would have used that one.
        skel->customMaterialOverride[page] = m;
        // The texture goes into the block because the default material may serve other skeletons
        // with different atlases.
        m_materialProperty->setTexture("_MainTex", page ? page->mainTexture() : nullptr);
        if (m_MeshRenderer) m_MeshRenderer->setPropertyBlock(*m_materialProperty);
        return;
    }
    m_MeshRenderer.reset(sceneObject()->getComponent<engine::MeshRenderer>());
    mMaterialList = std::make_unique<std::vector<std::shared_ptr<engine::Material>>>();
    for (int i = 0; i < pages; ++i) {
        // Chosen page by page: with three pages and two custom materials, the second of them dead,
        // page 0 takes its custom one and pages 1 and 2 each get a new one.
        std::shared_ptr<engine::Material> m = size_t(i) < m_CustomMaterialList.size() && mask::Alive(m_CustomMaterialList[size_t(i)])
                                                  ? m_CustomMaterialList[size_t(i)]
                                                  : mask::NewMaterial(kShader);
        engine::Material* page = skel->sharedPageMaterial(i).get();
        mMaterialList->push_back(m);
        skel->customMaterialOverride[page] = m;
        // Each page has its own texture, so it is set on the page's material and not in one block
        // for the whole renderer.
        m->setMainTexture(page ? page->mainTexture() : nullptr);
    }
}

// Runs f once on the block, or once per page material, so f must give the same result however
// often it is called. The block has to be set on the renderer again after a change; the materials
// are written in place.
template <class F>
void CustomerSkeletonMasked::write(F f) {
    if (orOnlyUseOneMaterial) {
        if (!m_materialProperty) return;
        f(static_cast<engine::PropertySheet&>(*m_materialProperty));
        if (m_MeshRenderer) m_MeshRenderer->setPropertyBlock(*m_materialProperty);
    } else if (mMaterialList) {
        for (auto& m : *mMaterialList) f(m->values());
    }
}

void CustomerSkeletonMasked::applyColor() {
    const glm::vec4 c(m_Color.r, m_Color.g, m_Color.b, m_Color.a);
    write([&](engine::PropertySheet& s) { s.setColor("_Color", c); });
}

void CustomerSkeletonMasked::onEnabled() {
    if (orInit()) applyColor();
}

void CustomerSkeletonMasked::onAnimatedValuesApplied() {
    // An animation may have changed m_Color, which reaches the shader only by being written again.
    if (orInit()) applyColor();
}

void CustomerSkeletonMasked::onFirstFrame() {
    if (!orInit()) return;
    engine::SpriteRenderer* soft = m_SelfSoftMask.get();
    write([&](engine::PropertySheet& s) {
        if (soft && soft->sprite()) {
            s.setTexture("_AlphaMask", soft->sprite()->texture());
            s.setVector("_AlphaMask_ST", mask::SelfSoftTextureVector(*soft->sprite()));
            s.setFloat("bUseSoftMask", 1);
        } else {
            s.setVector("_AlphaMask_ST", {1, 1, 0, 0});
            s.setTexture("_AlphaMask", engine::Texture::white().get());
            s.setFloat("bUseSoftMask", 0);
        }
    });
    applyColor();
    // Forced, because an unmoved mask would otherwise leave _ClipSoftRect unwritten.
    selfSoftMaskStep(true);
    InitMaskGroup();
}

void CustomerSkeletonMasked::selfSoftMaskStep(bool forced) {
    if (!orInit()) return;
    // The moved test comes first so that it runs on forced passes as well.
    if (!mask::SelfSoftMaskMoved(m_SelfSoftMask.get(), mLastSelfSoftMaskRelativeRect) && !forced) return;
    engine::SpriteRenderer* soft = m_SelfSoftMask.get();
    write([&](engine::PropertySheet& s) {
        if (soft) s.setVector("_ClipSoftRect", mask::SelfSoftRect(*soft));
        s.setFloat("bUseSoftMask", soft ? 1.0f : 0.0f);
    });
}

void CustomerSkeletonMasked::onLateUpdate() { selfSoftMaskStep(false); }

void CustomerSkeletonMasked::UpdateMaskGroupClipRect() {
    if (!orInit()) return;
    const CustomerRectMaskGroup* g = m_RectMaskGroup.get();
    write([&](engine::PropertySheet& s) { mask::WriteGroupClip(s, g); });
}

void CustomerSkeletonMasked::onDestroyed() {
    CustomerRectMaskGroupChildren::onDestroyed();
    // With several pages this turns orInit false, so any later refresh returns early.
    mMaterialList.reset();
}
