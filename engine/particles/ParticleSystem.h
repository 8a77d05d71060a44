// A particle system: emission over time and in bursts, start values, gravity and a constant
// velocity, simulated in local or world space. Live particles are kept as struct-of-arrays
// and can be read and written as whole records. A seed makes a run repeat exactly.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

namespace engine {

enum class SimulationSpace { Local = 0, World = 1 };

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float startSize = 1.0f;
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
    glm::vec4 startColor{1.0f};
    uint32_t randomSeed = 0;
};

struct ParticleBurst {
    float time = 0;
    int count = 0;
};

class ParticleSystem : public Component {
    SLOT_CLASS(ParticleSystem)
public:
    // Main settings.
    float duration = 5.0f;
    bool looping = true;
    bool playOnCreate = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f};
    float gravityModifier = 0.0f;
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    // Emission: particles per second, plus bursts at times into each cycle.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    // Emitted along random directions within this cone around +Y (degrees; 0 straight up,
    // 180 any direction), from a circle of this radius in the XY plane.
    float shapeAngle = 25.0f;
    float shapeRadius = 0.0f;
    // Added to every particle's velocity while it moves.
    glm::vec3 velocityOverLifetime{0.0f};
    uint32_t randomSeed = 0;
    bool useAutoRandomSeed = true;

    void Play();
    void Stop(bool clear = false);
    void Pause() { playing_ = false; }
    void Clear();
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    float time() const { return time_; }
    int particleCount() const { return int(count_); }

    // What content may declare: more particles than a frame could draw, or an emission rate
    // beyond one particle per microsecond, is a mistake in the file.
    static constexpr int maxParticleLimit = 1'000'000;
    static constexpr double maxRateOverTime = 1e6;

    // Emits `count` particles now (even when stopped), as many as there is room for.
    void Emit(int count);
    // Advances the simulation by `dt` seconds: emit, age, move, remove the dead.
    void Simulate(float dt);

    // Reads up to out.size() live particles (resizing `out` to the live count when it is
    // smaller); returns how many were written.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles with the first `count` of `in`.
    void SetParticles(const std::vector<Particle>& in, int count = -1);
    // Custom data stream 1: one vector per live particle, kept in step with them.
    int GetCustomParticleData(std::vector<glm::vec4>& out) const;
    void SetCustomParticleData(const std::vector<glm::vec4>& in);

    // Struct-of-arrays access for renderers and effects.
    const std::vector<glm::vec3>& positions() const { return position_; }
    const std::vector<float>& remainingLifetimes() const { return remaining_; }
    const std::vector<float>& sizes() const { return size_; }
    const std::vector<glm::vec4>& colors() const { return color_; }

    void onCreated() override;
    void onUpdate() override;

private:
    float random01();
    void emitOne();
    void emitUpTo(double count);
    void reserveFor(int n);
    void removeAt(size_t i);

    bool playing_ = false, emitting_ = false;
    float time_ = 0, emitDebt_ = 0;
    uint64_t rng_ = 0;
    size_t count_ = 0;
    std::vector<glm::vec3> position_, velocity_;
    std::vector<float> size_, lifetime_, remaining_;
    std::vector<glm::vec4> color_, custom1_;
    std::vector<uint32_t> seed_;
};

}  // namespace engine
