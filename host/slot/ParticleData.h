// The flight state of one particle captured by a ParticleAttractor.
#pragma once
#include <glm/glm.hpp>

struct ParticleData {
    glm::vec3 startPos{0.0f};
    glm::vec3 controlPos{0.0f};
    float startSize = 0;
    float time = 0;  // seconds flown so far
};
