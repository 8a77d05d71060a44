// UI pointer hit-testing and event dispatch.
#include "engine/ui/UIInput.h"

#include <algorithm>
#include <array>

#include "engine/input/PointerInput.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Finds the graphic under the pointer each frame and turns changes since the last frame into hooks
// on its object's components. raycast() tests the registered graphics through hits(), which
// projects their corners to the screen, and keeps the topmost one. pointerEvents() compares that
// result and the button with the remembered press and hover, then sendTo() delivers the calls.
// Graphics are held as plain pointers, so one must be removed before it is destroyed; press and
// hover are held through Ref.
void UIInput::add(Graphic* g) {
    if (std::find(graphics_.begin(), graphics_.end(), g) == graphics_.end()) graphics_.push_back(g);
}

void UIInput::remove(Graphic* g) { std::erase(graphics_, g); }

namespace {

// `mainCamera` stands in for a canvas without an event camera of its own.
glm::vec2 toScreen(const Canvas* canvas, Camera* mainCamera, const glm::vec3& p) {
    // Overlay canvases are laid out in screen pixels, so their world position already is the
    // screen position.
    if (canvas && canvas->renderMode == CanvasRenderMode::ScreenSpaceOverlay) return glm::vec2(p);
    Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    if (!cam) cam = mainCamera;
    return cam ? glm::vec2(cam->worldToScreenPoint(p)) : glm::vec2(p);
}

// Inside a convex quad given in order (either winding).
bool inQuad(const glm::vec2 q[4], glm::vec2 p) {
    float sign = 0;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = q[i], b = q[(i + 1) % 4];
        // The cross product's sign tells the side of the edge. For corners (0,0), (0,10), (10,10),
        // (10,0), the point (5,5) gives -50 at each edge, while (15,5) gives -150, -50, then 50
        // and is rejected.
        const float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // A point on an edge's line belongs to neither side, so the border counts as inside.
        if (c == 0) continue;
        if (sign == 0) sign = c;
        else if ((c > 0) != (sign > 0)) return false;
    }
    return true;
}

// Position in hierarchy order, for "later is on top".
void hierarchyPath(const SceneObject* o, std::vector<int>& out) {
    out.clear();
    for (; o && o->parent(); o = o->parent()) {
        const auto& sib = o->parent()->children();
        out.push_back(int(std::find(sib.begin(), sib.end(), o) - sib.begin()));
    }
    // Collected from the object upwards, but comparison needs the outermost index first: [1] beats
    // [0, 2], and a child [1, 0] beats its parent [1].
    std::reverse(out.begin(), out.end());
}

}  // namespace

bool UIInput::hits(const Graphic& g, glm::vec2 screen) {
    World* w = g.world();
    return w && hits(g, screen, w->mainCamera());
}

bool UIInput::hits(const Graphic& g, glm::vec2 screen, Camera* mainCamera) {
    if (!g.isActiveAndEnabled() || !g.raycastTarget) return false;
    const RectTransform* rt = g.rectTransform();
    if (!rt || !g.world()) return false;
    const Canvas* canvas = g.canvas();
    const auto corners = rt->worldCorners();
    glm::vec2 q[4];
    for (int i = 0; i < 4; ++i) q[i] = toScreen(canvas, mainCamera, corners[size_t(i)]);
    if (!inQuad(q, screen)) return false;
    Rect clip;
    if (g.clipRect(clip)) {
        // The clip rect is in world units: test the point's world position on the canvas plane.
        const glm::vec2 lo = toScreen(canvas, mainCamera, glm::vec3(clip.x, clip.y, corners[0].z));
        const glm::vec2 hi = toScreen(canvas, mainCamera, glm::vec3(clip.x + clip.width, clip.y + clip.height, corners[0].z));
        // The projection may swap the corners, so the box is rebuilt from their minimum and
        // distance.
        const Rect s{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
        if (!s.contains(screen)) return false;
    }
    return true;
}

Graphic* UIInput::raycast(glm::vec2 screen) const {
    Graphic* best = nullptr;
    int bestOrder = 0;
    // Looked up once per test, not per corner of every graphic: finding it walks the scenes.
    Camera* mainCamera = graphics_.empty() ? nullptr : world_->mainCamera();
    for (Graphic* g : graphics_) {
        if (!hits(*g, screen, mainCamera)) continue;
        const Canvas* c = g->canvas();
        const int order = c ? c->sortingOrder : 0;
        hierarchyPath(g->sceneObject(), path_);
        // Sorting order decides first, then the path. bestPath_ may hold an earlier call's path,
        // but it is read only once best is set.
        if (!best || order > bestOrder || (order == bestOrder && path_ > bestPath_)) {
            best = g;
            bestOrder = order;
            bestPath_ = path_;
        }
    }
    return best;
}

namespace {
// Calls f on the components of the graphic's object. Each is checked right before its call, so one
// disabled by an earlier handler is skipped.
template <class F>
void sendTo(Graphic* g, F&& f) {
    if (!isAlive(g) || !isAlive(g->sceneObject())) return;
    SceneObject* obj = g->sceneObject();
    // A snapshot, as a handler may add or remove components; on the stack for the usual few.
    const auto& components = obj->components();
    constexpr size_t kInline = 8;
    std::array<Ref<Component>, kInline> small;
    std::vector<Ref<Component>> large;
    const size_t n = components.size();
    if (n > kInline) large.assign(components.begin(), components.end());
    else std::copy(components.begin(), components.end(), small.begin());
    for (size_t i = 0; i < n; ++i)
        if (Component* c = (n > kInline ? large[i] : small[i]).get(); c && c->isActiveAndEnabled()) f(*c);
}
}  // namespace

void UIInput::pointerEvents() {
    if (graphics_.empty()) return;
    PointerInput& pointer = PointerInput::of(*world_);
    Ref<Graphic> hit(raycast(pointer.position()));
    const bool pressed = pointer.pressed();
    // Presses and releases are edges between two frames, so wasPressed_ is updated only after both
    // are worked out.
    const bool down = pressed && !wasPressed_, up = !pressed && wasPressed_;
    wasPressed_ = pressed;
    if (down) {
        // A press over nothing is stored too, so dragging onto a graphic afterwards sends it no
        // drag or click.
        pressedOn_ = hit;
        sendTo(hit.get(), [](Component& c) { c.onPointerDown(); });
    } else if (pressed) {
        // Drags go to the graphic that took the press, even when the pointer has left it.
        sendTo(pressedOn_.get(), [](Component& c) { c.onPointerDrag(); });
    }
    if (up) {
        Graphic* was = pressedOn_.get();
        pressedOn_.reset();
        sendTo(was, [](Component& c) { c.onPointerUp(); });
        // A click needs the release over the graphic that was pressed; elsewhere only onPointerUp
        // is sent.
        if (was && was == hit.get()) sendTo(was, [](Component& c) { c.onPointerUpAsButton(); });
    }
    Graphic* old = hovered_.get();
    if (old != hit.get()) {
        // Set before the hooks run, so a handler that asks hovered() gets the new graphic. The old
        // one hears its exit before the new one hears its enter.
        hovered_ = hit;
        sendTo(old, [](Component& c) { c.onPointerExit(); });
        sendTo(hit.get(), [](Component& c) { c.onPointerEnter(); });
    }
    sendTo(hit.get(), [](Component& c) { c.onPointerOver(); });
}

}  // namespace engine
