// ParticleBound: a private material copy carrying the clip rectangle.
#include "host/slot/ParticleBound.h"

#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Shader.h"

// Keeps the bound vector of a private material equal to the world rectangle of a UI element. The
// first frame copies m_originalMaterial, hands the copy to the particle renderer and sets the
// bound; each update sets it again, so the bound follows a moving rectangle.
const engine::ClassInfo& ParticleBound::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<ParticleBound>("ParticleBound")
                                            .base<engine::Component>()
                                            .field("m_boundingRectTransform", &ParticleBound::m_boundingRectTransform)
                                            .field("m_originalMaterial", &ParticleBound::m_originalMaterial)
                                            .done();
    return c;
}
SLOT_REGISTER(ParticleBound);

namespace {
constexpr std::string_view kBound = "_Bound";
}  // namespace

void ParticleBound::onFirstFrame() {
    m_boundPropertyId = engine::Shader::PropertyToID(kBound);
    if (m_originalMaterial) {
        // Writing to a copy keeps this rectangle out of other users of the original material.
        m_material = engine::Material::Copy(*m_originalMaterial);
        if (auto* r = sceneObject()->getComponent<engine::ParticleSystemRenderer>()) r->setSharedMaterial(m_material);
    }
    SetBound();
}

void ParticleBound::SetBound() {
    engine::RectTransform* rect = m_boundingRectTransform.get();
    // Without an original material no copy is made, and no bound is written.
    if (!rect || !m_material) return;
    rect->getWorldCorners(m_worldCornors.data());
    // Opposite corners 0 and 2, packed as x, y, x, y.
    m_material->setVector(kBound, glm::vec4(m_worldCornors[0].x, m_worldCornors[0].y, m_worldCornors[2].x,
                                            m_worldCornors[2].y));
}
