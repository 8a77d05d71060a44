// Shader and texture lists for the scripts.
#include "host/assets/MaterialResource.h"
#include "luabind/Declare.h"

SLOT_DECLARE(MaterialResource, "MaterialResource") {
    c.base<engine::Component>()
        .field<&MaterialResource::m_ShaderList>("m_ShaderList")
        .field<&MaterialResource::mTextureList>("mTextureList")
        .method<&MaterialResource::GetShader>("GetShader")
        .method<&MaterialResource::GetTexture>("GetTexture");
}
