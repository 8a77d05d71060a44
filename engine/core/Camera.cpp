// Camera projection in the left-handed view frame (the camera looks along its forward, +Z).
#include "engine/core/Camera.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// Converts points between world, viewport and screen space and runs the chain of image hooks over
// the rendered picture. The viewport pair holds the projection maths; the screen functions scale
// its 0..1 range by the pixel size, and screenPointToRay() builds on them. Enabling and disabling
// registers the camera with its world, which also supplies the screen size and the main camera.
const ClassInfo& Camera::staticClass() {
    static const ClassInfo& c = ClassBuilder<Camera>("Camera")
                                    .field("orthographic", &Camera::orthographic)
                                    .field("orthographicSize", &Camera::orthographicSize)
                                    .field("fieldOfView", &Camera::fieldOfView)
                                    .field("nearClipPlane", &Camera::nearClipPlane)
                                    .field("farClipPlane", &Camera::farClipPlane)
                                    .field("clearFlags", &Camera::clearFlags)
                                    .field("backgroundColor", &Camera::backgroundColor)
                                    .field("depth", &Camera::depth)
                                    .done();
    return c;
}
SLOT_REGISTER(Camera);

Camera* Camera::main() {
    World* w = World::current();
    return w ? w->mainCamera() : nullptr;
}

// Without a world the size falls back to 1 by 1, which keeps the divisions in screenToWorldPoint()
// defined.
int Camera::pixelWidth() const { return world() ? world()->screen().width : 1; }
int Camera::pixelHeight() const { return world() ? world()->screen().height : 1; }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight())); }

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    // Undoes only position and rotation; the object's scale plays no part in the view.
    glm::vec3 local = glm::inverse(transform()->rotation()) * (world - transform()->position());
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = halfH * aspect();
        // Maps -half..+half to 0..1: with a half height of 5 and an aspect of 2, halfW is 10 and a
        // local x of 5 gives 0.75.
        return {local.x / halfW * 0.5f + 0.5f, local.y / halfH * 0.5f + 0.5f, local.z};
    }
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point in the camera's own plane would divide by zero; the returned z is still the true 0.
    float z = local.z == 0 ? 1e-6f : local.z;
    halfH = z * t;
    halfW = halfH * aspect();
    return {local.x / halfW * 0.5f + 0.5f, local.y / halfH * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& vp) const {
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
    } else {
        // The visible half height grows with distance: at 60 degrees it is about 0.577 at z = 1
        // and 5.77 at z = 10.
        halfH = vp.z * std::tan(glm::radians(fieldOfView) * 0.5f);
    }
    halfW = halfH * aspect();
    glm::vec3 local((vp.x - 0.5f) * 2.0f * halfW, (vp.y - 0.5f) * 2.0f * halfH, vp.z);
    return transform()->position() + transform()->rotation() * local;
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 vp = worldToViewportPoint(world);
    return {vp.x * pixelWidth(), vp.y * pixelHeight(), vp.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    return viewportToWorldPoint({screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z});
}

Ray Camera::screenPointToRay(const glm::vec2& screen) const {
    Ray r;
    if (orthographic) {
        r.origin = screenToWorldPoint({screen.x, screen.y, nearClipPlane});
        r.direction = transform()->forward();
    } else {
        r.origin = transform()->position();
        // Any positive depth gives the same direction; at depth 0 the point would coincide with
        // the origin and could not be normalized.
        glm::vec3 p = screenToWorldPoint({screen.x, screen.y, 1.0f});
        r.direction = glm::normalize(p - r.origin);
    }
    return r;
}

void Camera::onEnabled() { world()->registerCamera(this); }
void Camera::onDisabled() { world()->unregisterCamera(this); }

void Camera::runImageHooks() {
    SceneObject* so = sceneObject();
    bool any = false;
    for (auto* c : so->components())
        if ((c->hookMask() & HookCameraImage) && c->isActiveAndEnabled()) any = true;
    if (!any) return;
    int w = pixelWidth(), h = pixelHeight();
    if (rendered_.width() != w || rendered_.height() != h) rendered_.resize(w, h);
    RenderTexture* src = &rendered_;
    bool toScratch = true;
    // Iterates a copy, since a hook may change the component list.
    for (auto* c : std::vector<Component*>(so->components())) {
        if (!(c->hookMask() & HookCameraImage) || !c->isActiveAndEnabled()) continue;
        // Buffers alternate so that a hook never reads the texture it writes: rendered_ to
        // scratch_, scratch_ to output_, output_ to scratch_ and so on.
        RenderTexture& dst = toScratch ? scratch_ : output_;
        if (dst.width() != w || dst.height() != h) dst.resize(w, h);
        c->onCameraImage(*src, dst);
        src = &dst;
        toScratch = !toScratch;
    }
    // An odd number of hooks ends in scratch_ and needs this copy; an even number has already
    // ended in output_.
    if (src != &output_) output_.copyFrom(*src);
}

}  // namespace engine
