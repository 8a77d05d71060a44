// Box colliders and ray/box tests.
#include "engine/physics/Collider.h"

#include <algorithm>
#include <limits>

#include "engine/core/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// Tests rays against world-space boxes and keeps colliders registered with the world's Physics
// while they are enabled. A collider's ray test goes to its ray target if one is set and its owner
// lives, otherwise to the box from bounds(), which is rebuilt from the transform on each call.
std::optional<float> Bounds::raycast(const Ray& ray, float maxDistance) const {
    // Slab test; a ray starting inside hits at distance 0.
    float tNear = 0.0f, tFar = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis], d = ray.direction[axis];
        // A ray parallel to the slab never crosses its planes, and dividing by d could give
        // infinity or NaN. It can hit only if its origin lies between them.
        if (std::abs(d) < 1e-12f) {
            if (o < min[axis] || o > max[axis]) return std::nullopt;
            continue;
        }
        // From x = -5 along +x, a box from -1 to 1 is entered at 4 and left at 6. A negative
        // direction swaps the two.
        float t1 = (min[axis] - o) / d, t2 = (max[axis] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return std::nullopt;
    }
    return tNear;
}

const ClassInfo& Collider::staticClass() {
    static const ClassInfo& c = ClassBuilder<Collider>("Collider").field("isTrigger", &Collider::isTrigger).done();
    return c;
}
SLOT_REGISTER(Collider);

std::optional<float> Collider::raycast(const Ray& ray, float maxDistance) const {
    if (const RayTarget* t = rayTarget()) return t->raycastFor(*this, ray, maxDistance);
    return bounds().raycast(ray, maxDistance);
}

void Collider::setRayTarget(Component* owner, const RayTarget* target) {
    // The reference goes null when the owner is destroyed, and rayTarget() checks it before
    // handing out the raw pointer.
    rayTargetOwner_.reset(target ? owner : nullptr);
    rayTarget_ = target;
}

void Collider::onEnabled() {
    // Forgets the old centre, so the first step after enabling gives zero velocity instead of a
    // jump from the last known place.
    tracked_ = false;
    velocity_ = glm::vec3(0.0f);
    world()->ownedSystem<Physics>().add(this);
}

void Collider::onDisabled() { world()->ownedSystem<Physics>().remove(this); }

const ClassInfo& BoxCollider::staticClass() {
    static const ClassInfo& c = ClassBuilder<BoxCollider>("BoxCollider")
                                    .base<Collider>()
                                    .field("center", &BoxCollider::center)
                                    .field("size", &BoxCollider::size)
                                    .done();
    return c;
}
SLOT_REGISTER(BoxCollider);

Bounds BoxCollider::bounds() const {
    const glm::mat4& m = transform()->localToWorldMatrix();
    glm::vec3 half = size * 0.5f;
    Bounds b{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i pick the signs: i = 5 gives +x, -y, +z.
        glm::vec3 corner = center + glm::vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                              i & 4 ? half.z : -half.z);
        glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
    }
    return b;
}

}  // namespace engine
