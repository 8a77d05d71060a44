// Cameras: projection, world↔screen conversion and the image-effect chain. The main camera
// is the first active camera whose object carries the tag "MainCamera".
#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/RenderTexture.h"

namespace engine {

enum class CameraClear { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0, 0, 1};
};

class Camera : public Component {
    SLOT_CLASS(Camera)
public:
    bool orthographic = true;
    float orthographicSize = 5.0f;   // half the view height in world units
    float fieldOfView = 60.0f;       // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClear clearFlags = CameraClear::SolidColor;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    float depth = 0;

    static Camera* main();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Screen points: x, y in pixels from the bottom left; z the distance along the view axis.
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    Ray screenPointToRay(const glm::vec2& screen) const;

    // The image of the last frame, after every camera-image hook.
    const RenderTexture& output() const { return output_; }
    RenderTexture& renderTarget() { return rendered_; }
    void runImageHooks();
    void onEnabled() override;
    void onDisabled() override;

private:
    RenderTexture rendered_;
    RenderTexture scratch_;
    RenderTexture output_;
};

}  // namespace engine
