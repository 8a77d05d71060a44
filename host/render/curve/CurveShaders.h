// The curve components' materials find their shaders by name through the shader registry.
#pragma once
#include <memory>
#include <string_view>

#include "engine/render/Material.h"

struct CurveShaders {
    // The registry's shader (an error in the log names it when missing, and the material then
    // has none and draws magenta).
    static std::shared_ptr<engine::Shader> Find(std::string_view name);
    // A new material on that shader at render queue 3000, named after the shader.
    static std::shared_ptr<engine::Material> NewMaterial(std::string_view shaderName);
    static void SetBlend(engine::Material& m, int src, int dst);
};
