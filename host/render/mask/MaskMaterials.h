// What the mask components share: shaders found by name, the blend-option default materials
// (one set per class and shader), and the approximate box comparison of their change tests.
#pragma once
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/RenderBounds.h"
#include "host/render/mask/BlendOption.h"

namespace mask {

// The shader of that name from the registry (logged there when missing), or none.
std::shared_ptr<engine::Shader> FindShader(const std::string& name);
// A new material on that shader; on no shader when it is missing (drawn magenta, logged once).
std::shared_ptr<engine::Material> NewMaterial(const std::string& shaderName);

bool Alive(const std::shared_ptr<engine::Material>& m);

// Per class: made on first demand, made again once destroyed.
struct BlendOptionMaterials {
    std::shared_ptr<engine::Material> normal, addictive, lighten;
    const std::shared_ptr<engine::Material>& Get(BlendOption option, const std::string& shaderName);
};

// Vectors count as equal when the squared length of their difference is below 9.9999994e-11.
inline constexpr float kVectorEpsilon = 9.9999994e-11f;
bool ApproxEqual(const glm::vec3& a, const glm::vec3& b);
bool ApproxEqual(const glm::vec4& a, const glm::vec4& b);
bool ApproxEqual(const engine::RenderBounds& a, const engine::RenderBounds& b);

}  // namespace mask
