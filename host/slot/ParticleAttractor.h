// Takes over the particles of its particle system once they fall below the capture line and
// flies each along a quadratic Bézier curve into the target point, resizing it on arrival.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/particles/ParticleSystem.h"
#include "host/slot/ParticleFlights.h"

class ParticleAttractor : public engine::Component {
    SLOT_CLASS(ParticleAttractor)
public:
    static engine::Ref<ParticleAttractor> instance;
    int32_t m_uniqueID = 0;
    engine::Ref<engine::ParticleSystem> m_particleSystem;
    std::vector<engine::Particle> m_particles;
    std::vector<glm::vec4> m_customData;
    ParticleFlights m_dict;
    glm::vec3 m_targetPos{0.0f};
    float m_speed = 5;
    float m_finalSize = 0;

    void Play(glm::vec3 pos, glm::vec3 targetPos);

    void onFirstFrame() override;
    void onLateUpdate() override;

private:
    static glm::vec3 Bezier(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, float t);
    static constexpr float kCaptureLine = -1500.0f;
};
