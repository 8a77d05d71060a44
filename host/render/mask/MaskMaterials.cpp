// Shared material and comparison helpers of the mask components.
#include "host/render/mask/MaskMaterials.h"

#include <glm/gtx/norm.hpp>

#include "host/assets/CommonResSerialization.h"
#include "host/assets/ShaderAutoFind.h"

namespace mask {

// Looks up shaders by name, builds materials on them, keeps a default material per blend option
// and compares vectors and boxes with a tolerance. FindShader reads the shared list only after
// ShaderAutoFind::Find succeeds. NewMaterial relies on that lookup, and BlendOptionMaterials::Get
// relies on NewMaterial whenever its slot holds no living material.
std::shared_ptr<engine::Shader> FindShader(const std::string& name) {
    if (!ShaderAutoFind::Find(name)) return nullptr;
    return FindSharedByName(ShaderAutoFind::Instance->mShaderList, name);
}

std::shared_ptr<engine::Material> NewMaterial(const std::string& shaderName) {
    auto m = std::make_shared<engine::Material>(FindShader(shaderName));
    m->setName(shaderName);
    return m;
}

bool Alive(const std::shared_ptr<engine::Material>& m) { return m && !m->destroyed(); }

const std::shared_ptr<engine::Material>& BlendOptionMaterials::Get(BlendOption option, const std::string& shaderName) {
    auto make = [&](std::shared_ptr<engine::Material>& slot, const char* name, int src, int dst) -> const std::shared_ptr<engine::Material>& {
        if (!Alive(slot)) {
            // shaderName counts only while a slot is being filled: a later call with another name
            // gets the material already there, so each shader needs its own set.
            slot = NewMaterial(shaderName);
            slot->setName(name);
            slot->setInt("_SrcBlend", src);
            slot->setInt("_DstBlend", dst);
        }
        return slot;
    };
    switch (option) {
        case BlendOption::Lighten: return make(lighten, "default Lighten materail", 2, 1);
        case BlendOption::Addictive: return make(addictive, "default addictive materail", 1, 1);
        default: return make(normal, "default normal materail", 1, 10);
    }
}

// The epsilon bounds the squared length: a difference of 0.000005 gives 2.5e-11 and counts as
// equal, while 0.00002 gives 4e-10 and does not.
bool ApproxEqual(const glm::vec3& a, const glm::vec3& b) { return glm::length2(a - b) < kVectorEpsilon; }
bool ApproxEqual(const glm::vec4& a, const glm::vec4& b) { return glm::length2(a - b) < kVectorEpsilon; }
bool ApproxEqual(const engine::RenderBounds& a, const engine::RenderBounds& b) {
    return ApproxEqual(a.center, b.center) && ApproxEqual(a.extents, b.extents);
}

}  // namespace mask
