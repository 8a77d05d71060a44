// Shaders and textures found by name; both lists are the scripts' to read and change.
#pragma once
#include "host/assets/CommonResSerialization.h"

class MaterialResource : public engine::Component {
    SLOT_CLASS(MaterialResource)
public:
    std::vector<std::shared_ptr<engine::Shader>> m_ShaderList;
    std::vector<std::shared_ptr<engine::Texture>> mTextureList;

    engine::Shader* GetShader(std::string_view name) const { return FindByName(m_ShaderList, name); }
    engine::Texture* GetTexture(std::string_view name) const { return FindByName(mTextureList, name); }
};
