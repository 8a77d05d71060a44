// The shader registry of the rendering components.
#include "host/assets/ShaderAutoFind.h"

#include <string>

#include "engine/core/Log.h"
#include "luabind/Declare.h"

// Lets code find a shader by name without holding the component: creation registers it in
// `Instance`, and Find searches that component's list.
engine::Ref<ShaderAutoFind> ShaderAutoFind::Instance;

// The component created last takes over, so later lookups see only its list.
void ShaderAutoFind::onCreated() { Instance.reset(this); }

engine::Shader* ShaderAutoFind::Find(std::string_view shaderName) {
    ShaderAutoFind* self = Instance.get();
    if (!self) {
        engine::Log::error("ShaderAutoFind: cannot find shader '" + std::string(shaderName) +
                           "': no ShaderAutoFind exists yet (its object must be in a loaded scene first)");
        return nullptr;
    }
    engine::Shader* s = FindByName(self->mShaderList, shaderName);
    if (!s) engine::Log::error("ShaderAutoFind: no shader '" + std::string(shaderName) + "' in the list");
    return s;
}

SLOT_DECLARE(ShaderAutoFind, "ShaderAutoFind") {
    c.base<engine::Component>()
        .field<&ShaderAutoFind::mShaderList>("mShaderList")
        .staticProperty("Instance", [] { return ShaderAutoFind::Instance.get(); })
        .staticFunction("Find", [](std::string_view n) -> std::shared_ptr<engine::Shader> {
            // Find runs first for its error logging; a hit also proves that `Instance` is set, so
            // the second search can use it to fetch the shared entry.
            engine::Shader* found = ShaderAutoFind::Find(n);
            return found ? FindSharedByName(ShaderAutoFind::Instance->mShaderList, n) : nullptr;
        })
        .params({"shaderName"});
}
