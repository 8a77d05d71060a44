// Colliders: box volumes in world space that the physics step and the pointer raycast test.
// A box is axis-aligned in world space: the corners of the local box are carried through the
// object's transform and bounded.
#pragma once
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

namespace engine {

struct Ray;

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    // Touching faces count: a box resting on another is in contact.
    bool intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    // Distance along the ray to the first point inside, or none.
    std::optional<float> raycast(const Ray& ray, float maxDistance) const;
};

class Collider;

// Another component on the collider's object that knows where its geometry is really drawn (a
// shader bends it): the raycast asks it instead of the box while it is set and alive.
class RayTarget {
public:
    virtual ~RayTarget() = default;
    // Distance along the (unit) ray to the first point that hits the collider, or none.
    virtual std::optional<float> raycastFor(const Collider& collider, const Ray& ray, float maxDistance) const = 0;
};

class Collider : public Component {
    SLOT_CLASS(Collider)
public:
    bool isTrigger = false;

    virtual Bounds bounds() const = 0;
    // The box's ray test, or the ray target's while one is set.
    std::optional<float> raycast(const Ray& ray, float maxDistance) const;
    // `owner` is the component that is the target; the collider forgets it once it is destroyed.
    void setRayTarget(Component* owner, const RayTarget* target);
    const RayTarget* rayTarget() const { return rayTargetOwner_ ? rayTarget_ : nullptr; }

    // Velocity of the volume's centre over the last physics step (world units per second).
    glm::vec3 velocity() const { return velocity_; }

    void onEnabled() override;
    void onDisabled() override;

private:
    friend class Physics;
    glm::vec3 lastCenter_{0.0f};
    glm::vec3 velocity_{0.0f};
    bool tracked_ = false;  // lastCenter_ holds a real sample
    Ref<Component> rayTargetOwner_;
    const RayTarget* rayTarget_ = nullptr;
};

class BoxCollider : public Collider {
    SLOT_CLASS(BoxCollider)
public:
    glm::vec3 center{0.0f};  // local space
    glm::vec3 size{1.0f};    // local space

    Bounds bounds() const override;
};

}  // namespace engine
