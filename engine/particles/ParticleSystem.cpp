// Particle emission and integration.
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/AccessorField.h"
#include "engine/core/Transform.h"

namespace engine {

// Emits, ages, moves and removes particles held in parallel arrays, of which only the first count_
// entries are live. Each update feeds the frame time to Simulate, which works out what bursts and
// rate owe, appends it through emitUpTo and emitOne, integrates, then lets removeAt close the
// gaps. The arrays only grow, and together, so one index means the same particle in all of them.
// Play picks the seed that random01 steps from, so a fixed seed repeats a run only while the time
// steps and the order of random01 calls stay the same.
const ClassInfo& ParticleSystem::staticClass() {
    static const ClassInfo& c = [] () -> const ClassInfo& {
        ClassBuilder<ParticleSystem> b("ParticleSystem");
        b.base<Component>()
                                    .field("duration", &ParticleSystem::duration)
                                    .field("looping", &ParticleSystem::looping)
                                    .field("playOnCreate", &ParticleSystem::playOnCreate)
                                    .field("startLifetime", &ParticleSystem::startLifetime)
                                    .field("startSpeed", &ParticleSystem::startSpeed)
                                    .field("startSize", &ParticleSystem::startSize)
                                    .field("gravityModifier", &ParticleSystem::gravityModifier)
                                    .field("maxParticles", &ParticleSystem::maxParticles)
                                    .range(0, maxParticleLimit)
                                    .field("simulationSpace", &ParticleSystem::simulationSpace)
                                    .field("rateOverTime", &ParticleSystem::rateOverTime)
                                    .range(0, maxRateOverTime)
                                    .field("shapeAngle", &ParticleSystem::shapeAngle)
                                    .field("shapeRadius", &ParticleSystem::shapeRadius)
                                    .field("velocityOverLifetime", &ParticleSystem::velocityOverLifetime)
                                    .field("randomSeed", &ParticleSystem::randomSeed)
                                    .field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed);
        b.info().fields.push_back(colorField("startColor", &ParticleSystem::startColor));
        return b.done();
    }();
    return c;
}
SLOT_REGISTER(ParticleSystem);

namespace {
constexpr float gravity = 9.81f;
uint64_t autoSeed() {
    // One counter serves all systems in the process, so no two automatic seeds match until it
    // wraps. The odd step makes it visit all 64-bit values first.
    static uint64_t counter = 0x9E3779B97F4A7C15ull;
    counter += 0x9E3779B97F4A7C15ull;
    return counter;
}
}  // namespace

void ParticleSystem::onCreated() {
    if (playOnCreate) Play();
}

void ParticleSystem::onUpdate() {
    // Live particles keep the simulation going after Stop(), so those already emitted finish their
    // lives while no new ones come.
    if (World* w = world(); w && (playing_ || count_)) Simulate(float(w->time().deltaTime));
}

void ParticleSystem::Play() {
    // Clock, debt and seed are reset only from a full stop. Pause() leaves emitting_ set, so a
    // Play() after it carries on from where the run was.
    if (!playing_ && !emitting_) {
        time_ = 0;
        emitDebt_ = 0;
        // The added 1 matters for randomSeed 0: the state starts at 1 and not at 0, which Emit()
        // takes to mean not yet seeded.
        rng_ = useAutoRandomSeed ? autoSeed() : uint64_t(randomSeed) * 0x9E3779B97F4A7C15ull + 1;
    }
    playing_ = emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { count_ = 0; }

// splitmix64: small, fast and the same on every platform.
float ParticleSystem::random01() {
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits are as many as a float holds exactly, so the result lies in [0, 1) and
    // cannot round up to 1.
    return float(z >> 40) / float(1u << 24);
}

void ParticleSystem::reserveFor(int n) {
    const size_t want = size_t(std::max(n, 0));
    // The size of position_ stands for that of the other arrays, so a new per-particle array must
    // be resized here too.
    if (position_.size() >= want) return;
    position_.resize(want);
    velocity_.resize(want);
    size_.resize(want);
    lifetime_.resize(want);
    remaining_.resize(want);
    color_.resize(want);
    custom1_.resize(want);
    seed_.resize(want);
}

void ParticleSystem::emitOne() {
    // The growth below relies on this check: with count_ under the limit, the new size is above
    // count_ and the slot exists. With maxParticles 1000 the arrays go 64, 128, 256, 512, 1000.
    if (int(count_) >= maxParticles) return;
    // Grown by doubling up to the limit, so a huge limit set by a script costs only what is used.
    if (count_ >= position_.size())
        reserveFor(int(std::min<int64_t>(maxParticles, std::max<int64_t>(int64_t(count_) * 2, 64))));
    const size_t i = count_++;
    const float a = glm::radians(std::clamp(shapeAngle, 0.0f, 180.0f)) * random01();
    const float spin = 6.2831853f * random01();
    // A direction within the cone around +Y.
    const glm::vec3 dir(std::sin(a) * std::cos(spin), std::cos(a), std::sin(a) * std::sin(spin));
    // The square root spreads points evenly over the disc instead of crowding the centre: a draw
    // of 0.25 gives half the radius, which encloses a quarter of the area.
    const float r = shapeRadius * std::sqrt(random01()), ra = 6.2831853f * random01();
    glm::vec3 p(r * std::cos(ra), r * std::sin(ra), 0.0f);
    glm::vec3 v = dir * startSpeed;
    // In world space the transform is applied once, at birth, so later movement of the object
    // leaves the particle behind. Local particles stay in object space.
    if (simulationSpace == SimulationSpace::World)
        if (const Transform* t = transform()) {
            p = t->transformPoint(p);
            v = t->transformDirection(v);
        }
    position_[i] = p;
    velocity_[i] = v;
    size_[i] = startSize;
    lifetime_[i] = remaining_[i] = startLifetime;
    color_[i] = startColor;
    custom1_[i] = glm::vec4(0.0f);
    // The factor is the largest float below 2^32, so the product fits the cast to uint32_t.
    seed_[i] = uint32_t(random01() * 4294967040.0f);
}

void ParticleSystem::Emit(int count) {
    if (rng_ == 0) rng_ = useAutoRandomSeed ? autoSeed() : uint64_t(randomSeed) * 0x9E3779B97F4A7C15ull + 1;
    emitUpTo(count);
}

void ParticleSystem::emitUpTo(double count) {
    // Never more than there is room for: the count may be anything a script or a file says.
    const double room = double(std::max(maxParticles, 0)) - double(count_);
    // Clamped as a double first, because casting a value outside int64_t is undefined. With
    // maxParticles 1000 and 990 live, a request for 50 emits 10; a limit lowered below the live
    // count emits none.
    const int64_t n = int64_t(std::clamp(count, 0.0, std::max(room, 0.0)));
    for (int64_t i = 0; i < n; ++i) emitOne();
}

void ParticleSystem::removeAt(size_t i) {
    // The last live particle fills the gap, so removal costs the same at any index but order is
    // not kept. An array left out of the copies would give the survivor another particle's data.
    const size_t last = --count_;
    if (i == last) return;
    position_[i] = position_[last];
    velocity_[i] = velocity_[last];
    size_[i] = size_[last];
    lifetime_[i] = lifetime_[last];
    remaining_[i] = remaining_[last];
    color_[i] = color_[last];
    custom1_[i] = custom1_[last];
    seed_[i] = seed_[last];
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (playing_ && emitting_) {
        const float before = time_;
        time_ += dt;
        for (const ParticleBurst& b : bursts) {
            // A burst fires once per cycle, when the cycle's clock passes its time.
            const float cycle = duration > 0 ? duration : 1.0f;
            const float t0 = std::fmod(before, cycle), t1 = t0 + dt;
            // The first test catches a burst at 0 on the opening step, which the strict comparison
            // would miss. The last handles a step across the cycle's end: with cycle 5 and a step
            // from 4.9 to 5.1, a burst at 0 counts as 5 and fires.
            if ((before == 0 && b.time == 0) || (b.time > t0 && b.time <= t1) || (b.time + cycle > t0 && b.time + cycle <= t1))
                emitUpTo(b.count);
        }
        // Whole particles owed by the rate; what finds no room is dropped, as a full system
        // drops it. A rate that is not a number owes nothing.
        emitDebt_ += rateOverTime * dt;
        if (!std::isfinite(emitDebt_) || emitDebt_ < 0) emitDebt_ = 0;
        // The fraction carries over, so slow rates still emit: 10 per second at 0.016 s owes 0.16
        // a step, and the seventh step reaches 1.12, emits one and keeps 0.12.
        const float whole = std::floor(emitDebt_);
        emitDebt_ -= whole;
        emitUpTo(double(whole));
        if (!looping && time_ >= duration) emitting_ = false;
    }
    const glm::vec3 dv(0.0f, -gravity * gravityModifier * dt, 0.0f);
    const glm::vec3 extra = velocityOverLifetime * dt;
    // Taken only after emission, which may reallocate the arrays and leave earlier pointers
    // dangling.
    glm::vec3* p = position_.data();
    glm::vec3* v = velocity_.data();
    float* life = remaining_.data();
    const size_t n = count_;
    for (size_t i = 0; i < n; ++i) {
        v[i] += dv;
        // Uses the velocity just updated by gravity. The extra drift goes into the position alone,
        // so it does not build up in the stored velocity.
        p[i] += v[i] * dt + extra;
        life[i] -= dt;
    }
    // Walking down from the end means the particle that removeAt moves into slot i has already
    // been checked.
    for (size_t i = count_; i-- > 0;)
        if (remaining_[i] <= 0) removeAt(i);
    if (!emitting_ && count_ == 0) playing_ = false;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    // A larger vector keeps its old tail, so callers must go by the returned count.
    if (out.size() < count_) out.resize(count_);
    const size_t n = std::min(out.size(), count_);
    for (size_t i = 0; i < n; ++i)
        out[i] = {position_[i], velocity_[i], size_[i], lifetime_[i], remaining_[i], color_[i], seed_[i]};
    return int(n);
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int count) {
    size_t n = count < 0 ? in.size() : std::min(in.size(), size_t(count));
    n = std::min(n, size_t(std::max(maxParticles, 0)));
    reserveFor(int(n));
    for (size_t i = 0; i < n; ++i) {
        const Particle& q = in[i];
        position_[i] = q.position;
        velocity_[i] = q.velocity;
        size_[i] = q.startSize;
        lifetime_[i] = q.startLifetime;
        remaining_[i] = q.remainingLifetime;
        color_[i] = q.startColor;
        seed_[i] = q.randomSeed;
        // Tested against the old count_, which is why count_ is set after the loop: slots already
        // live keep their custom vector, while new ones lose what a dead particle left there.
        if (i >= count_) custom1_[i] = glm::vec4(0.0f);
    }
    count_ = n;
}

int ParticleSystem::GetCustomParticleData(std::vector<glm::vec4>& out) const {
    out.assign(custom1_.begin(), custom1_.begin() + long(count_));
    return int(count_);
}

void ParticleSystem::SetCustomParticleData(const std::vector<glm::vec4>& in) {
    // Extra input is ignored, and with too little the remaining particles keep their values.
    const size_t n = std::min(in.size(), count_);
    std::copy(in.begin(), in.begin() + long(n), custom1_.begin());
}

}  // namespace engine
