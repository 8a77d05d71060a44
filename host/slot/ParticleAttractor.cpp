// ParticleAttractor: capture below the line, then the curved flight into the target.
#include "host/slot/ParticleAttractor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

// Pulls falling particles into a target point. Play restarts the system at a given position with
// no old flights; each late update then copies the particles out, captures or advances them, and
// writes them back. A particle is tied to its flight in m_dict by an id kept in the x of its
// custom data, so the link does not depend on its place in the buffer.
engine::Ref<ParticleAttractor> ParticleAttractor::instance;

const engine::ClassInfo& ParticleAttractor::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<ParticleAttractor>("ParticleAttractor")
                                            .base<engine::Component>()
                                            .field("m_uniqueID", &ParticleAttractor::m_uniqueID)
                                            .field("m_particleSystem", &ParticleAttractor::m_particleSystem)
                                            .field("m_targetPos", &ParticleAttractor::m_targetPos)
                                            .field("m_speed", &ParticleAttractor::m_speed)
                                            .field("m_finalSize", &ParticleAttractor::m_finalSize)
                                            .done();
    return c;
}
SLOT_REGISTER(ParticleAttractor);

void ParticleAttractor::onFirstFrame() {
    instance.reset(this);
    if (!m_particleSystem.get()) m_particleSystem.reset(sceneObject()->getComponent<engine::ParticleSystem>());
    if (engine::ParticleSystem* ps = m_particleSystem.get()) {
        m_particles.resize(size_t(std::max(ps->maxParticles, 0)));
        m_customData.reserve(m_particles.size());
        m_dict.reserve(m_particles.size());
    }
}

void ParticleAttractor::Play(glm::vec3 pos, glm::vec3 targetPos) {
    engine::ParticleSystem* ps = m_particleSystem.get();
    if (!ps) ps = sceneObject()->getComponent<engine::ParticleSystem>();
    if (ps) ps->Clear();
    // Old flights go before the restart, while m_uniqueID keeps counting, so new particles do not
    // match earlier ids.
    m_dict.clear();
    m_customData.clear();
    transform()->setPosition(pos);
    m_targetPos = targetPos;
    if (ps) ps->Play();
}

glm::vec3 ParticleAttractor::Bezier(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, float t) {
    // Clamping holds the particle on the target when a long frame takes t past 1.
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return u * u * p0 + 2.0f * t * u * p1 + t * t * p2;
}

void ParticleAttractor::onLateUpdate() {
    engine::ParticleSystem* ps = m_particleSystem.get();
    if (!ps || !ps->isPlaying()) return;
    // The buffer keeps its size: GetParticles fills at most that many.
    if (m_particles.size() < size_t(std::max(ps->maxParticles, 0))) {
        m_particles.resize(size_t(ps->maxParticles));
        m_dict.reserve(m_particles.size());
    }
    const int n = ps->GetParticles(m_particles);
    ps->GetCustomParticleData(m_customData);
    // Zero padding marks the added entries as having no id yet.
    if (m_customData.size() < size_t(n)) m_customData.resize(size_t(n), glm::vec4(0.0f));
    const float dt = float(world()->time().deltaTime);

    for (int i = 0; i < n; ++i) {
        engine::Particle& p = m_particles[size_t(i)];
        glm::vec4& custom = m_customData[size_t(i)];
        if (custom.x == 0) {
            // Incremented before use: from the default counter the first id is 1, which leaves 0
            // free to mean unmarked.
            ++m_uniqueID;
            custom = glm::vec4(float(m_uniqueID), 0, 0, 0);
        }
        const int32_t id = int32_t(custom.x);
        if (ParticleData* found = m_dict.find(id)) {
            ParticleData& data = *found;
            // Flight time is distance over speed: 10 units at speed 5 take 2 s, so 1 s flown gives
            // t = 0.5.
            const float distance = glm::distance(m_targetPos, data.startPos);
            data.time += dt;
            // Distance 0 gives +inf: placed at the target, final size, dead.
            const float t = data.time / (distance / m_speed);
            p.position = Bezier(data.startPos, data.controlPos, m_targetPos, t);
            // The size changes only over the last fifth: at t = 0.9, k is 0.5, so a start size of
            // 4 heading for 0 is then 2.
            const float k = std::clamp((t - 0.8f) / 0.2f, 0.0f, 1.0f);
            p.startSize = data.startSize + (m_finalSize - data.startSize) * k;
            if (t > 1) p.remainingLifetime = 0;
            // Needed although data was changed in place, because commit retains only the flights
            // passed to keep this frame.
            m_dict.keep(id, data);
        } else if (p.position.y < kCaptureLine) {
            ParticleData data;
            data.startPos = p.position;
            // The control point sits at height 0 and 100 units further out sideways: x = -30 gives
            // -130, while x = 0 counts as the right side and gives 100.
            data.controlPos = glm::vec3(p.position.x < 0 ? p.position.x - 100 : p.position.x + 100, 0, p.position.z);
            data.startSize = p.startSize;
            data.time = 0;
            m_dict.keep(id, data);
        }
    }
    // Flights of particles that died since the last frame are dropped here.
    m_dict.commit();
    ps->SetParticles(m_particles, n);
    ps->SetCustomParticleData(m_customData);
}
