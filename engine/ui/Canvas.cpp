// Canvas placement per render mode.
#include "engine/ui/Canvas.h"

#include "engine/core/World.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

const ClassInfo& Canvas::staticClass() {
    static const ClassInfo& c = ClassBuilder<Canvas>("Canvas")
                                    .base<Component>()
                                    .field("renderMode", &Canvas::renderMode)
                                    .field("worldCamera", &Canvas::worldCamera)
                                    .field("scaleFactor", &Canvas::scaleFactor)
                                    .field("planeDistance", &Canvas::planeDistance)
                                    .field("sortingOrder", &Canvas::sortingOrder)
                                    .done();
    return c;
}
SLOT_REGISTER(Canvas);

RectTransform* Canvas::rectTransform() const {
    SceneObject* o = sceneObject();
    if (!o) return nullptr;
    auto* rt = o->getComponent<RectTransform>();
    return rt ? rt : o->addComponent<RectTransform>();
}

Camera* Canvas::eventCamera() const {
    if (renderMode == CanvasRenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = worldCamera.get()) return c;
    World* w = world();
    return w ? w->mainCamera() : nullptr;
}

void Canvas::refresh() {
    World* w = world();
    RectTransform* rt = rectTransform();
    if (!w || !rt || renderMode == CanvasRenderMode::WorldSpace) return;
    const float sw = float(w->screen().width), sh = float(w->screen().height);
    seenWidth_ = w->screen().width;
    seenHeight_ = w->screen().height;
    const float k = scaleFactor > 0 ? scaleFactor : 1.0f;
    Transform* t = transform();
    Camera* cam = eventCamera();
    if (renderMode == CanvasRenderMode::ScreenSpaceCamera && cam && cam->orthographic) {
        // One canvas pixel covers the camera's view height over the screen height.
        const float unit = 2.0f * cam->orthographicSize / sh;
        const Transform* ct = cam->transform();
        t->setPosition(ct->position() + ct->forward() * planeDistance);
        t->setRotation(ct->rotation());
        t->setLocalScale(glm::vec3(unit * k));
    } else {
        t->setPosition(glm::vec3(sw * 0.5f, sh * 0.5f, 0.0f));
        t->setLocalScale(glm::vec3(k));
    }
    rt->setPivot(glm::vec2(0.5f));
    rt->setRootSize(glm::vec2(sw, sh) / k);
}

void Canvas::onLateUpdate() {
    World* w = world();
    if (w && (w->screen().width != seenWidth_ || w->screen().height != seenHeight_)) refresh();
}

}  // namespace engine
