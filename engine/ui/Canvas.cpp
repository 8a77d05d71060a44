// Canvas placement per render mode.
#include "engine/ui/Canvas.h"

#include "engine/core/World.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

// Fits a canvas's root rect to the screen or camera for its render mode, and emits the drawables
// in its list in hierarchy order. refresh() lays the canvas out and keeps the inputs it used in
// seen_; onLateUpdate() takes a new snapshot and calls refresh() again only when the two differ.
// Enabling adds the canvas to the render system's groups and makes active graphics below it choose
// their canvas again.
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

// Const, yet it adds a rect transform when the object has none; null comes back without a scene
// object.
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

Canvas::Layout Canvas::currentLayout() const {
    Layout l;
    if (World* w = world()) l.width = w->screen().width, l.height = w->screen().height;
    l.mode = renderMode;
    l.scaleFactor = scaleFactor;
    l.planeDistance = planeDistance;
    // Camera data enters the snapshot in camera mode alone, so a moving camera forces no new
    // layout in the other modes.
    if (renderMode == CanvasRenderMode::ScreenSpaceCamera)
        if (const Camera* cam = eventCamera()) {
            l.camera = cam;
            l.cameraPosition = cam->transform()->position();
            l.cameraRotation = cam->transform()->rotation();
            l.cameraSize = cam->orthographic ? cam->orthographicSize : 0.0f;
        }
    return l;
}

void Canvas::refresh() {
    World* w = world();
    RectTransform* rt = rectTransform();
    // Stored before the early return, so an unchanged world-space canvas compares equal in
    // onLateUpdate() instead of coming back here each frame.
    seen_ = currentLayout();
    if (!w || !rt || renderMode == CanvasRenderMode::WorldSpace) return;
    const float sw = float(w->screen().width), sh = float(w->screen().height);
    // A factor of zero or below counts as 1, which keeps the root size division valid.
    const float k = scaleFactor > 0 ? scaleFactor : 1.0f;
    Transform* t = transform();
    Camera* cam = eventCamera();
    if (renderMode == CanvasRenderMode::ScreenSpaceCamera && cam && cam->orthographic) {
        // One canvas pixel covers the camera's view height over the screen height.
        const float unit = 2.0f * cam->orthographicSize / sh;
        const Transform* ct = cam->transform();
        t->setPosition(ct->position() + ct->forward() * planeDistance);
        t->setRotation(ct->rotation());
        // With orthographicSize 5, a screen 1000 pixels high and factor 2, unit is 0.01 and the
        // scale 0.02; the root is 500 units high and covers 10 world units, the whole view height.
        t->setLocalScale(glm::vec3(unit * k));
    } else {
        t->setPosition(glm::vec3(sw * 0.5f, sh * 0.5f, 0.0f));
        t->setLocalScale(glm::vec3(k));
    }
    // The centred pivot goes with the centre position set above. At 1920 by 1080 and factor 2 the
    // root is 960 by 540 units.
    rt->setPivot(glm::vec2(0.5f));
    rt->setRootSize(glm::vec2(sw, sh) / k);
}

namespace {
// Graphics already under a canvas added above them join it.
void adopt(SceneObject& o) {
    // Inactive graphics can be skipped because their onEnabled() places them later.
    for (Component* c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c); g && g->isActiveAndEnabled()) g->onParentChanged();
    for (SceneObject* child : o.children()) adopt(*child);
}
}  // namespace

void Canvas::onEnabled() {
    if (World* w = world()) RenderSystem::of(*w).addGroup(this);
    if (SceneObject* o = sceneObject()) adopt(*o);
}

void Canvas::onDisabled() {
    if (World* w = world()) RenderSystem::of(*w).removeGroup(this);
}

void Canvas::onDestroyed() { releaseMembers(); }

void Canvas::emitGroup(DrawSink& sink) {
    // Hierarchy order is recomputed each time: siblings can be reordered without telling anyone.
    if (paths_.size() < list_.size()) paths_.resize(list_.size());
    order_.clear();
    for (size_t n = 0; n < list_.size(); ++n) {
        std::vector<int>& path = paths_[n];
        path.clear();
        for (const SceneObject* o = list_[n].component->sceneObject(); o && o->parent(); o = o->parent()) {
            const auto& sib = o->parent()->children();
            path.push_back(int(std::find(sib.begin(), sib.end(), o) - sib.begin()));
        }
        std::reverse(path.begin(), path.end());
        order_.push_back(n);
    }
    // std::sort needs no buffer, unlike a stable sort; the join order keeps ties stable.
    std::sort(order_.begin(), order_.end(), [this](size_t a, size_t b) {
        // Paths compare element by element and a prefix sorts first: {0,2} draws before its child
        // {0,2,1}, which draws before {0,3}. Drawables on one object have equal paths and fall
        // back to join order.
        if (paths_[a] != paths_[b]) return paths_[a] < paths_[b];
        return list_[a].joined < list_[b].joined;
    });
    sink.beginSpace(transform()->worldToLocalMatrix());
    for (size_t n : order_)
        if (list_[n].component->isActiveAndEnabled()) sink.add(*list_[n].drawable);
    sink.endSpace();
}

void Canvas::onLateUpdate() {
    if (!(currentLayout() == seen_)) refresh();
}

}  // namespace engine
