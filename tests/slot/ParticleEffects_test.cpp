// ParticleAttractor and ParticleBound: capture below the line, the curved flight and its end,
// the bend direction, a stopped system, and the clip rectangle fed to the material.
#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/ui/RectTransform.h"
#include "host/slot/ParticleAttractor.h"
#include "host/slot/ParticleBound.h"
#include "tests/slot/SlotFixture.h"

namespace {

struct AttractorTest : SlotFixture {
    engine::ParticleSystem* ps = nullptr;
    ParticleAttractor* attractor = nullptr;

    void SetUp() override {
        SlotFixture::SetUp();
        ps = make<engine::ParticleSystem>("burst", [](engine::ParticleSystem& p) {
            p.rateOverTime = 0;
            p.startSpeed = 0;
            p.startLifetime = 100;
            p.maxParticles = 8;
        });
        attractor = ps->sceneObject()->addComponent<ParticleAttractor>();
        attractor->m_finalSize = 7;
        world.runFrame();
    }
    // Replaces the live particles with resting ones at these positions, size 2.
    void place(std::vector<glm::vec3> at) {
        std::vector<engine::Particle> ps_(at.size());
        for (size_t i = 0; i < at.size(); ++i) {
            ps_[i].position = at[i];
            ps_[i].startSize = 2;
            ps_[i].startLifetime = ps_[i].remainingLifetime = 100;
        }
        ps->SetParticles(ps_);
    }
    engine::Particle particle(int i) const {
        std::vector<engine::Particle> out;
        ps->GetParticles(out);
        return out.at(size_t(i));
    }
};

TEST_F(AttractorTest, PlayMovesToTheStartAndForgetsEarlierFlights) {
    EXPECT_EQ(ParticleAttractor::instance.get(), attractor);
    EXPECT_EQ(attractor->m_particles.size(), 8u);
    attractor->Play({10, 20, 0}, {0, 0, 0});
    place({{0, -1600, 0}});
    world.runFrame();
    EXPECT_EQ(attractor->m_uniqueID, 1);
    EXPECT_EQ(attractor->m_dict.size(), 1u);
    attractor->Play({5, 5, 0}, {1, 2, 3});
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(attractor->m_dict.empty());
    EXPECT_EQ(attractor->transform()->position(), glm::vec3(5, 5, 0));
    EXPECT_EQ(attractor->m_targetPos, glm::vec3(1, 2, 3));
    place({{0, 0, 0}});
    world.runFrame();
    EXPECT_EQ(attractor->m_uniqueID, 2);  // ids go on counting across plays
}

TEST_F(AttractorTest, ACapturedParticleFliesTheCurveAndChangesSizeOnlyAtTheEnd) {
    attractor->m_speed = 100;  // distance 500: a 5 s flight, 20 frames
    attractor->Play({0, 0, 0}, {0, -1100, 0});
    // x = 0 bends towards +x, x < 0 towards -x; one particle above the line stays free.
    place({{0, -1600, 0}, {-5, -1600, 0}, {0, -1400, 0}});
    world.runFrame();
    ASSERT_EQ(attractor->m_dict.size(), 2u);
    EXPECT_EQ(attractor->m_dict.at(1).controlPos, glm::vec3(100, 0, 0));
    EXPECT_EQ(attractor->m_dict.at(2).controlPos, glm::vec3(-105, 0, 0));
    EXPECT_EQ(attractor->m_dict.at(1).startSize, 2);
    EXPECT_EQ(particle(0).position, glm::vec3(0, -1600, 0));  // moves from the next frame on

    world.runFrames(10);  // t = 0.5
    const engine::Particle mid = particle(0);
    // (1-t)^2 p0 + 2t(1-t) c + t^2 p2 at t = 0.5
    EXPECT_NEAR(mid.position.x, 50.0f, 1e-3f);
    EXPECT_NEAR(mid.position.y, 0.25f * -1600 + 0.25f * -1100, 1e-2f);
    EXPECT_EQ(mid.startSize, 2);
    EXPECT_LT(particle(1).position.x, 0);
    EXPECT_EQ(particle(2).position, glm::vec3(0, -1400, 0));

    world.runFrames(8);  // t = 0.9: half way from the start size to the final one
    EXPECT_NEAR(particle(0).startSize, 4.5f, 1e-3f);
    world.runFrames(2);  // t = 1.0: there, final size, not yet dead
    EXPECT_NEAR(particle(0).position.y, -1100, 1e-2f);
    EXPECT_NEAR(particle(0).startSize, 7, 1e-4f);
    EXPECT_EQ(ps->particleCount(), 3);
    world.runFrames(2);  // t > 1: lifetime 0, removed by the next step
    EXPECT_EQ(ps->particleCount(), 1);
    EXPECT_TRUE(attractor->m_dict.empty());  // a dead particle's flight is not kept
}

TEST_F(AttractorTest, AParticleCapturedAtTheTargetArrivesAndDiesAtOnce) {
    attractor->Play({0, 0, 0}, {30, -2000, 0});
    place({{30, -2000, 0}});
    world.runFrame();  // captured
    world.runFrame();  // t = +inf
    const engine::Particle p = particle(0);
    EXPECT_EQ(p.position, glm::vec3(30, -2000, 0));
    EXPECT_EQ(p.startSize, 7);
    EXPECT_EQ(p.remainingLifetime, 0);
    world.runFrame();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(AttractorTest, AStoppedSystemIsLeftAlone) {
    attractor->Play({0, 0, 0}, {0, 0, 0});
    place({{0, -1600, 0}});
    world.runFrame();
    ps->Stop();
    world.runFrames(4);
    EXPECT_EQ(particle(0).position, glm::vec3(0, -1600, 0));
    EXPECT_EQ(particle(0).startSize, 2);
}

struct BoundTest : SlotFixture {};

TEST_F(BoundTest, TheBoundIsTheRectanglesWorldBoxOnAPrivateMaterial) {
    auto original = std::make_shared<engine::Material>();
    engine::SceneObject* clip = world.createObject("clip");
    auto* rect = clip->addComponent<engine::RectTransform>();
    rect->setSize({200, 100});
    clip->transform()->setPosition({10, 20, 0});
    auto* renderer = make<engine::ParticleSystemRenderer>("fx", [](auto&) {});
    auto* bound = renderer->sceneObject()->addComponent<ParticleBound>();
    bound->m_originalMaterial = original;
    bound->m_boundingRectTransform.reset(rect);
    world.runFrame();
    ASSERT_TRUE(bound->m_material);
    EXPECT_NE(bound->m_material, original);
    EXPECT_EQ(renderer->sharedMaterial(), bound->m_material.get());
    EXPECT_EQ(bound->m_material->getVector("_Bound"), glm::vec4(-90, -30, 110, 70));
    EXPECT_FALSE(original->values().has("_Bound"));
    clip->transform()->setPosition({0, 0, 0});
    world.runFrame();
    EXPECT_EQ(bound->m_material->getVector("_Bound"), glm::vec4(-100, -50, 100, 50));
}

TEST_F(BoundTest, WithoutARectangleTheBoundStaysUnset) {
    auto* renderer = make<engine::ParticleSystemRenderer>("fx", [](auto&) {});
    auto* bound = renderer->sceneObject()->addComponent<ParticleBound>();
    bound->m_originalMaterial = std::make_shared<engine::Material>();
    world.runFrames(2);
    ASSERT_TRUE(bound->m_material);
    EXPECT_FALSE(bound->m_material->values().has("_Bound"));
    EXPECT_EQ(bound->m_worldCornors.size(), 4u);
}

}  // namespace
