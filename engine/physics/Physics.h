// The physics step: finds overlapping colliders once per fixed step and reports trigger and
// contact events (enter, stay, exit) to the components of both objects involved.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class SceneObject;

// One side's view of a physical contact.
struct Collision {
    Ref<Collider> collider;        // the other collider
    Ref<SceneObject> sceneObject;  // the other collider's object
    glm::vec3 point{0.0f};         // centre of the overlap
    glm::vec3 normal{0.0f};        // unit axis of least overlap, from the other collider towards this one
    glm::vec3 relativeVelocity{0.0f};  // this collider's velocity minus the other's
};

struct RaycastHit {
    Collider* collider = nullptr;
    float distance = 0;
    glm::vec3 point{0.0f};
};

class Physics : public System {
public:
    explicit Physics(World& world) : world_(&world) {}
    static Physics& of(World& world) { return world.ownedSystem<Physics>(); }

    // Colliders join while active and enabled. Leaving (disabled, deactivated, destroyed) ends
    // the collider's contacts at once: the objects it touched hear the exit, so each of their
    // enters is matched by one exit; its own object, on its way out, hears nothing more.
    void add(Collider* collider);
    void remove(Collider* collider);

    void physicsStep() override;

    // The nearest active collider the ray enters within maxDistance.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, bool hitTriggers = true) const;
    size_t contactCount() const { return contacts_.size(); }

private:
    struct Contact {
        Ref<Collider> a, b;
        bool trigger = false;
    };
    using Key = std::pair<int64_t, int64_t>;
    enum class Phase { Enter, Stay, Exit };
    void deliver(const Contact& c, Phase phase, const Collider* leaving = nullptr);

    struct Entry {
        Collider* collider;
        Bounds bounds;
    };

    World* world_;
    std::vector<Collider*> colliders_;
    std::map<Key, Contact> contacts_;
    // A step's storage, kept for the next one (a step allocates nothing while the contacts stay).
    std::vector<Entry> entries_;
    std::vector<std::pair<Contact, Phase>> events_;
};

}  // namespace engine
