// Shader lookup and the material set-up the curve components share.
#include "host/render/curve/CurveShaders.h"

#include <string>

#include "host/assets/ShaderAutoFind.h"

// Looks shaders up by name and makes materials from them; SetBlend is a separate step because
// NewMaterial sets no blend factors.
std::shared_ptr<engine::Shader> CurveShaders::Find(std::string_view name) {
    if (!ShaderAutoFind::Find(name)) return nullptr;
    return FindSharedByName(ShaderAutoFind::Instance->mShaderList, name);
}

// Every call makes a new material, so callers wanting to share one must keep it.
std::shared_ptr<engine::Material> CurveShaders::NewMaterial(std::string_view shaderName) {
    auto m = std::make_shared<engine::Material>(Find(shaderName));
    m->setName(std::string(shaderName));
    m->setRenderQueue(3000);
    return m;
}

void CurveShaders::SetBlend(engine::Material& m, int src, int dst) {
    m.setInt("_SrcBlend", src);
    m.setInt("_DstBlend", dst);
}
