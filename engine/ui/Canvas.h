// The root of a UI tree. Screen-space overlay canvases span the screen in pixels (world units
// are screen pixels, origin bottom left); camera canvases span their camera's view at the
// plane distance; world-space canvases keep the size their rect transform is given.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Camera;
class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
    SLOT_CLASS(Canvas)
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float scaleFactor = 1.0f;
    float planeDistance = 100.0f;
    int sortingOrder = 0;

    // The camera that sees this canvas: none for overlay, else the world camera, falling back
    // to the main camera.
    Camera* eventCamera() const;
    // Places and sizes the canvas's rect for its mode and the current screen.
    void refresh();
    RectTransform* rectTransform() const;

    void onCreated() override { refresh(); }
    void onLateUpdate() override;

private:
    int seenWidth_ = -1, seenHeight_ = -1;
};

}  // namespace engine
