// Particle emission, integration, read-back after writes and repeatability with a seed.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/core/SceneObject.h"

namespace {

using namespace engine;

// Steps particle systems by hand through Simulate and checks their counts, motion and random
// output; no world frame is run. The helper fills in the settings while the object is inactive and
// activates it last, so the system starts with its seed, rate and burst in place.
ParticleSystem* makeSystem(World& world, uint32_t seed) {
    SceneObject* o = world.createObject("ps");
    o->setActive(false);
    auto* ps = o->addComponent<ParticleSystem>();
    ps->useAutoRandomSeed = false;
    ps->randomSeed = seed;
    ps->rateOverTime = 30;
    ps->startLifetime = 1.0f;
    ps->bursts.push_back({0.0f, 5});
    o->setActive(true);
    return ps;
}

TEST(ParticleSystem, EmitsAtItsRateAndBurstsAndDiesAtItsLifetime) {
    World world(std::make_unique<FixedStepClock>(0.1));
    world.makeCurrent();
    ParticleSystem* ps = makeSystem(world, 1);
    // The burst at time 0 gives 5 and 30 per second over 0.5 s gives 15; none is 1 s old yet.
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 5 + 15);
    ps->Stop();
    ps->Simulate(0.6f);  // every particle is past its second
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->maxParticles = 3;
    ps->Emit(10);
    // The count was 0 before, so these 3 come from Emit, which works on a stopped system but keeps
    // to maxParticles.
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST(ParticleSystem, ParticlesReadBackAfterWritesAndMoveUnderGravity) {
    World world;
    world.makeCurrent();
    ParticleSystem* ps = makeSystem(world, 2);
    // Without this the system would add its own particles: at 30 per second, the 0.1 s step below
    // is worth 3.
    ps->Stop(true);
    ps->gravityModifier = 1.0f;
    std::vector<Particle> in(2);
    in[0].position = {1, 2, 3};
    in[0].velocity = {1, 0, 0};
    in[0].remainingLifetime = 5;
    in[0].startColor = {1, 0, 0, 1};
    in[0].startSize = 2;
    in[1].remainingLifetime = 0.05f;
    ps->SetParticles(in);
    ps->SetCustomParticleData({{7, 8, 9, 10}, {1, 1, 1, 1}});

    std::vector<Particle> out;
    ASSERT_EQ(ps->GetParticles(out), 2);
    EXPECT_EQ(out[0].position, glm::vec3(1, 2, 3));
    EXPECT_EQ(out[0].startColor, glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(out[0].startSize, 2);

    ps->Simulate(0.1f);
    ASSERT_EQ(ps->GetParticles(out), 1);  // the second died
    // One 0.1 s step at speed 1 moves x from 1 to 1.1, and gravity of 9.81 takes y velocity to
    // -0.981.
    EXPECT_NEAR(out[0].position.x, 1.1f, 1e-5f);
    EXPECT_NEAR(out[0].velocity.y, -0.981f, 1e-4f);
    EXPECT_NEAR(out[0].remainingLifetime, 4.9f, 1e-5f);
    std::vector<glm::vec4> custom;
    ASSERT_EQ(ps->GetCustomParticleData(custom), 1);
    EXPECT_EQ(custom[0], glm::vec4(7, 8, 9, 10));  // the survivor keeps its own data
}

TEST(ParticleSystem, TheSameSeedRepeatsARunExactly) {
    World world;
    world.makeCurrent();
    auto run = [&](uint32_t seed) {
        ParticleSystem* ps = makeSystem(world, seed);
        // Ten steps cover a third of a second, less than the 1 s lifetime, so the particles are
        // still there to compare.
        for (int i = 0; i < 10; ++i) ps->Simulate(1.0f / 30);
        std::vector<Particle> out;
        ps->GetParticles(out);
        return out;
    };
    const auto a = run(42), b = run(42), c = run(43);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].velocity, b[i].velocity);
    EXPECT_NE(a[0].velocity, c[0].velocity);
}

}  // namespace
