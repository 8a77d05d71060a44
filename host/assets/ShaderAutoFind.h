// The shaders the host's rendering components look up by name. The most recently created
// instance answers the class-wide Find.
#pragma once
#include "host/assets/CommonResSerialization.h"

class ShaderAutoFind : public engine::Component {
    SLOT_CLASS(ShaderAutoFind)
public:
    std::vector<std::shared_ptr<engine::Shader>> mShaderList;

    static engine::Ref<ShaderAutoFind> Instance;

    // None, with an error in the log naming the shader, when no instance exists (or it was
    // destroyed) or its list lacks the name.
    static engine::Shader* Find(std::string_view shaderName);

    void onCreated() override;
};
