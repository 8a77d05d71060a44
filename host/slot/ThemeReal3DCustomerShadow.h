// Gives the 3D symbols of a reel drum a projected shadow: the theme's unlit renderers get a
// shadow material of their own, and the symbol's place on the drum reaches it every frame.
#pragma once
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/Renderer.h"

class ThemeReal3DCustomerShadow : public engine::Component {
    SLOT_CLASS(ThemeReal3DCustomerShadow)
public:
    float fDistance = 25;
    float _ShadowFalloff = 0.01f;
    float _ShadowInvLen = 1;
    glm::vec4 _ShadowFadeParams{500, 0, 0.2f, 0};
    std::vector<std::pair<engine::Ref<engine::Renderer>, engine::PropertyBlock>> mMatList;

    static constexpr const char* kShader = "Customer/Theme/Lumora/CustomerUnlitTexture";
    static constexpr const char* kShadowShader = "Customer/Theme/Lumora/CustomerUnlitTextureShadow";

    // The shadow's projection direction for a symbol at world height y.
    static glm::vec4 ProjectionDirection(float y);

    void onFirstFrame() override;
    void onLateUpdate() override;
};
