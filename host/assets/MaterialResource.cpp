// Shader and texture lists for the scripts.
#include "host/assets/MaterialResource.h"
#include "luabind/Declare.h"

// Gives scripts both lists and exact-name lookups that return the lists' shared entries, where the
// C++ getters return plain pointers; an unknown name gives null.
SLOT_DECLARE(MaterialResource, "MaterialResource") {
    c.base<engine::Component>()
        .field<&MaterialResource::m_ShaderList>("m_ShaderList")
        .field<&MaterialResource::mTextureList>("mTextureList")
        .method("GetShader", [](const MaterialResource& m, std::string_view n) { return FindSharedByName(m.m_ShaderList, n); })
        .params({"name"})
        .method("GetTexture", [](const MaterialResource& m, std::string_view n) { return FindSharedByName(m.mTextureList, n); })
        .params({"name"});
}
