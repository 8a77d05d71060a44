// Particle renderers.
#include "engine/particles/ParticleSystemRenderer.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

// Ties a renderer to the ParticleSystem on its own object, looked up on each call, and bounds its
// live particles in object space.
const ClassInfo& ParticleSystemRenderer::staticClass() {
    static const ClassInfo& c = ClassBuilder<ParticleSystemRenderer>("ParticleSystemRenderer").base<Renderer>().done();
    return c;
}
SLOT_REGISTER(ParticleSystemRenderer);

ParticleSystemRenderer::ParticleSystemRenderer() { setSharedMaterial(Material::defaultParticle()); }

ParticleSystem* ParticleSystemRenderer::particleSystem() const {
    return sceneObject() ? sceneObject()->getComponent<ParticleSystem>() : nullptr;
}

RenderBounds ParticleSystemRenderer::localBounds() const {
    const ParticleSystem* ps = particleSystem();
    // Without this exit, an empty system would return the inverted starting box below.
    if (!ps || ps->particleCount() == 0) return {};
    const bool world = ps->simulationSpace == SimulationSpace::World;
    const Transform* t = transform();
    // Starts inverted, so the first particle sets both corners.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < ps->particleCount(); ++i) {
        glm::vec3 p = ps->positions()[size_t(i)];
        // World-simulated positions are brought back into object space, because the result must be
        // local whichever space the system uses.
        if (world && t) p = t->inverseTransformPoint(p);
        const float r = ps->sizes()[size_t(i)] * 0.5f;
        lo = glm::min(lo, p - r);
        hi = glm::max(hi, p + r);
    }
    return RenderBounds::fromMinMax(lo, hi);
}

RenderBounds ParticleSystemRenderer::currentBounds() {
    markChanged();
    return bounds();
}

}  // namespace engine
