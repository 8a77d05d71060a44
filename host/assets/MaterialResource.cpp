// Shader and texture lists for the scripts.
#include "host/assets/MaterialResource.h"
#include "luabind/Luabind.h"

const engine::ClassInfo& MaterialResource::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<MaterialResource>("MaterialResource").base<engine::Component>().done();
    return c;
}

void ExportMaterialResource(luabind::Exporter& ex) {
    using M = MaterialResource;
    ex.cls<M>()
        .base<engine::Component>()
        .property("m_ShaderList", [](const M& m) { return m.m_ShaderList; }, [](M& m, std::vector<std::shared_ptr<engine::Shader>> v) { m.m_ShaderList = std::move(v); })
        .property("mTextureList", [](const M& m) { return m.mTextureList; }, [](M& m, std::vector<std::shared_ptr<engine::Texture>> v) { m.mTextureList = std::move(v); })
        .method("GetShader", [](const M& m, const std::string& n) { return m.GetShader(n); })
        .method("GetTexture", [](const M& m, const std::string& n) { return m.GetTexture(n); });
}
