// Group alpha member: the drawing's own alpha times the group's, written only on change.
#include "host/render/mask/SpriteGroupAlphaChildren.h"

#include "engine/core/SceneObject.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyBlock.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/RichText.h"
#include "engine/text/TextMesh.h"
#include "host/render/mask/SpriteGroupAlpha.h"
#include "luabind/Declare.h"

// Fades the drawings on one object by the alpha of the group above it. The first frame finds the
// group, reads the drawing's starting alpha into m_AlphaValue and, for a particle system, puts a
// copy of its material on the renderer. Each late update then multiplies m_AlphaValue by the
// group's alpha and writes the product out when it differs from m_lastAlpha. Destruction writes
// the own alpha back and returns the original particle material. A drawing's alpha changed
// elsewhere is not read again, so it stays until the product next changes.
SLOT_DECLARE(SpriteGroupAlphaChildren, "SpriteGroupAlphaChildren") {
    c.base<engine::Component>()
        .field<&SpriteGroupAlphaChildren::m_Parent>("m_Parent")
        .field<&SpriteGroupAlphaChildren::m_AlphaValue>("m_AlphaValue")
        .field<&SpriteGroupAlphaChildren::m_OriMaterial>("m_OriMaterial")
        .method<&SpriteGroupAlphaChildren::UpdateAlpha>("UpdateAlpha")
        .params({"bDestroy"});
}

namespace {
// A world skeleton draws through its mesh renderer; it is faded by the "_Color" of that
// renderer's block, which its shader multiplies with the slot colours.
engine::MeshRenderer* skeletonRenderer(const engine::SceneObject& o) {
    if (!o.getComponent<engine::SkeletonAnimation>() && !o.getComponent<engine::SkeletonAnimator>()) return nullptr;
    return o.getComponent<engine::MeshRenderer>();
}

// The block's colour comes first because it is the one UpdateAlpha writes; the material's colour
// stands in before that, and white when there is no material either.
glm::vec4 skeletonColor(const engine::MeshRenderer& r) {
    if (r.propertyBlock().has("_Color")) return r.propertyBlock().getColor("_Color");
    return r.sharedMaterial() ? r.sharedMaterial()->color() : glm::vec4(1.0f);
}
}  // namespace

bool SpriteGroupAlphaChildren::HasDrawing(const engine::SceneObject& o) {
    return o.getComponent<engine::SpriteRenderer>() || o.getComponent<engine::RichText>() ||
           o.getComponent<engine::TextMesh>() || o.getComponent<engine::ParticleSystemRenderer>() || skeletonRenderer(o);
}

void SpriteGroupAlphaChildren::onFirstFrame() {
    engine::SceneObject& o = *sceneObject();
    m_Parent.reset(o.getComponentInParent<SpriteGroupAlpha>());
    // These reads follow one another without else, so on an object with several drawings the last
    // one found decides the alpha used for all of them.
    if (auto* s = o.getComponent<engine::SpriteRenderer>()) m_AlphaValue = s->color().a;
    if (auto* t = o.getComponent<engine::RichText>()) m_AlphaValue = t->color.a;
    if (auto* t = o.getComponent<engine::TextMesh>()) m_AlphaValue = t->color.a;
    if (auto* r = skeletonRenderer(o)) m_AlphaValue = skeletonColor(*r).a;
    auto* p = o.getComponent<engine::ParticleSystemRenderer>();
    if (p && (p->sharedMaterial() || m_OriMaterial)) {
        // An original material already assigned through the bound field is kept; otherwise the
        // renderer's first material is taken.
        if (!m_OriMaterial) m_OriMaterial = p->sharedMaterials().empty() ? nullptr : p->sharedMaterials()[0];
        if (m_OriMaterial) {
            if (m_OriMaterial->hasProperty("_Color")) m_AlphaValue = m_OriMaterial->getColor("_Color").a;
            // Read second, so the tint's alpha wins when a material has both properties.
            if (m_OriMaterial->hasProperty("_TintColor")) m_AlphaValue = m_OriMaterial->getColor("_TintColor").a;
        }
        makeCopyMaterial();
    }
    // Counts the starting alpha as already written, so the call below changes nothing without a
    // group or with a group alpha of 1.
    m_lastAlpha = m_AlphaValue;
    UpdateAlpha(false);
}

void SpriteGroupAlphaChildren::makeCopyMaterial() {
    auto* p = sceneObject()->getComponent<engine::ParticleSystemRenderer>();
    if (!p || !m_OriMaterial) return;
    // A renderer that already shows something other than the original keeps it, usually the copy
    // from an earlier call. UpdateAlpha can therefore call this on each write without piling up
    // copies; a new one is made only for the original or an empty slot.
    if (p->sharedMaterial() && p->sharedMaterial() != m_OriMaterial.get()) return;
    auto copy = engine::Material::Copy(*m_OriMaterial);
    copy->setName(m_OriMaterial->name() + "(SpriteGroupAlpha)");
    p->setSharedMaterial(std::move(copy));
}

void SpriteGroupAlphaChildren::UpdateAlpha(bool bDestroy) {
    float a = m_AlphaValue;
    if (!bDestroy && m_Parent) a = m_Parent->m_fAlpha * m_AlphaValue;
    // Exact comparison is enough, since unchanged inputs give the same product. An own alpha of
    // 0.8 under a group at 0.5 is written once as 0.4 and then skipped until either factor moves.
    if (a == m_lastAlpha) return;
    m_lastAlpha = a;
    engine::SceneObject& o = *sceneObject();
    if (auto* s = o.getComponent<engine::SpriteRenderer>()) {
        glm::vec4 c = s->color();
        c.a = a;
        s->setColor(c);
    }
    if (auto* t = o.getComponent<engine::RichText>()) t->color.a = a;
    if (auto* t = o.getComponent<engine::TextMesh>()) t->color.a = a;
    if (auto* r = skeletonRenderer(o)) {
        engine::PropertyBlock b;
        // Filled from the renderer first, so the block's other values go back together with the
        // new colour.
        r->getPropertyBlock(b);
        glm::vec4 c = skeletonColor(*r);
        c.a = a;
        b.setColor("_Color", c);
        r->setPropertyBlock(b);
    }
    auto* p = o.getComponent<engine::ParticleSystemRenderer>();
    if (p && p->sharedMaterial() && m_OriMaterial) {
        makeCopyMaterial();
        engine::Material* m = p->sharedMaterial();
        // While the renderer still shows the original, nothing is written, as that would fade
        // everything else drawn with it.
        if (m != m_OriMaterial.get()) {
            for (const char* name : {"_Color", "_TintColor"})
                if (m->hasProperty(name)) {
                    glm::vec4 c = m->getColor(name);
                    c.a = a;
                    m->setColor(name, c);
                }
        }
    }
}

void SpriteGroupAlphaChildren::onLateUpdate() { UpdateAlpha(false); }

void SpriteGroupAlphaChildren::onDestroyed() {
    // Passing true leaves the group out of the product, so the drawing ends with its own alpha
    // even if the group is still faded.
    UpdateAlpha(true);
    auto* p = sceneObject()->getComponent<engine::ParticleSystemRenderer>();
    if (p && p->sharedMaterial() && p->sharedMaterial() != m_OriMaterial.get() && m_OriMaterial) {
        engine::Object::destroyImmediate(p->sharedMaterial());
        p->setSharedMaterial(m_OriMaterial);
    }
}
