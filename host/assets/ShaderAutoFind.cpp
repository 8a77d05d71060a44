// The shader registry of the rendering components.
#include "host/assets/ShaderAutoFind.h"

#include <string>

#include "engine/core/Log.h"
#include "luabind/Luabind.h"

engine::Ref<ShaderAutoFind> ShaderAutoFind::Instance;

const engine::ClassInfo& ShaderAutoFind::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<ShaderAutoFind>("ShaderAutoFind").base<engine::Component>().done();
    return c;
}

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

void ExportShaderAutoFind(luabind::Exporter& ex) {
    ex.cls<ShaderAutoFind>()
        .base<engine::Component>()
        .property("mShaderList", [](const ShaderAutoFind& s) { return s.mShaderList; },
                  [](ShaderAutoFind& s, std::vector<std::shared_ptr<engine::Shader>> v) { s.mShaderList = std::move(v); })
        .staticProperty("Instance", [] { return ShaderAutoFind::Instance.get(); })
        .staticFunction("Find", [](const std::string& n) { return ShaderAutoFind::Find(n); });
}
