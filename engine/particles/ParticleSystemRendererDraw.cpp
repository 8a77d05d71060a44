// How particles draw: one camera-facing quad per live particle, sized by the particle and the
// object's scale, in world space or the object's by the system's simulation space.
#include <algorithm>

#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/core/Transform.h"

namespace engine {

// Turns each live particle into a quad of four vertices and six indices, written straight into
// space the sink hands out, then joins them to the batch for the material. Positions go to world
// space through m, which is the identity for world-simulated particles.
void ParticleSystemRenderer::emitOwn(DrawSink& sink) {
    Material* material = sharedMaterial();
    const ParticleSystem* ps = particleSystem();
    if (!material || !ps) return;
    const glm::mat4& objectToWorld = transform()->localToWorldMatrix();
    const bool local = ps->simulationSpace == SimulationSpace::Local;
    const glm::mat4 m = local ? objectToWorld : glm::mat4(1.0f);
    const glm::mat4 worldToObject = glm::inverse(objectToWorld);
    const auto& pos = ps->positions();
    const auto& size = ps->sizes();
    const auto& col = ps->colors();
    // The arrays may be longer than the live count, so their sizes alone would draw dead
    // particles.
    const size_t count = std::min({size_t(ps->particleCount()), pos.size(), size.size(), col.size()});
    if (count == 0) return;
    // Only the object's x axis sets the scale; with the identity matrix it is 1.
    const float scale = glm::length(glm::vec3(m[0]));  // sizes grow with the object's scale
    const glm::vec3 right = sink.view().right, up = sink.view().up;
    const DrawSink::Span s = sink.append(count * 4, count * 6);
    static const glm::vec2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    static const glm::vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3 r = right * (size[i] * 0.5f * scale), u = up * (size[i] * 0.5f * scale);
        const glm::vec3 c = glm::vec3(m * glm::vec4(pos[i], 1.0f));
        for (int k = 0; k < 4; ++k) {
            DrawVertex& v = s.vertices[i * 4 + size_t(k)];
            v.position = c + r * corners[k].x + u * corners[k].y;
            v.uv = uvs[k];
            v.color = col[i];
            // Taken back from world space, so v.local is in object space in both simulation modes.
            v.local = glm::vec3(worldToObject * glm::vec4(v.position, 1.0f));
            v.uv2 = glm::vec2(0.0f);
        }
        // With s.base 100, the third particle owns vertices 108 to 111, and its triangles share
        // the diagonal 108 to 110.
        const uint32_t base = s.base + uint32_t(i * 4);
        uint32_t* idx = s.indices + i * 6;
        idx[0] = base, idx[1] = base + 1, idx[2] = base + 2, idx[3] = base + 2, idx[4] = base + 3, idx[5] = base;
    }
    sink.join(batchKey(material), uint32_t(count * 6));
}

}  // namespace engine
