// The root of a UI tree. Screen-space overlay canvases span the screen in pixels (world units
// are screen pixels, origin bottom left); camera canvases span their camera's view at the
// plane distance; world-space canvases keep the size their rect transform is given.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/DrawGroup.h"

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Camera;
class Drawable;
class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// Each canvas keeps its own render list: the graphics and UI labels whose nearest canvas it
// is, drawn in hierarchy order (a later sibling on top), then in the order they joined.
class Canvas : public Component, public DrawGroup {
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


    const Camera* groupCamera() const override { return eventCamera(); }
    int groupOrder() const override { return sortingOrder; }
    const SceneObject* groupObject() const override { return sceneObject(); }
    // Its drawables in canvas space (the canvas's own local space is the batches' canvas space).
    void emitGroup(DrawSink& sink) override;

    void onCreated() override { refresh(); }
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    void onLateUpdate() override;

private:
    // Hierarchy paths and the drawing order of the last emit, kept so a steady frame allocates nothing.
    std::vector<std::vector<int>> paths_;
    std::vector<size_t> order_;
    // What the last layout was made for: a change of any (a mode or camera set after the canvas
    // was created, the camera moved or zoomed) lays it out again before the frame is drawn.
    struct Layout {
        int width = -1, height = -1;
        CanvasRenderMode mode = CanvasRenderMode::ScreenSpaceOverlay;
        float scaleFactor = 0, planeDistance = 0;
        const Camera* camera = nullptr;
        glm::vec3 cameraPosition{0.0f};
        glm::quat cameraRotation{1, 0, 0, 0};
        float cameraSize = 0;
        bool operator==(const Layout&) const = default;
    };
    Layout currentLayout() const;
    Layout seen_;
};

}  // namespace engine
