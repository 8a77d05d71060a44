// Overlap detection by sort-and-sweep on x, then the difference against the previous step's
// contacts gives enter, stay and exit.
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

// Finds touching collider pairs once per step and tells the components on both sides. physicsStep
// measures velocities, sweeps the sorted boxes into a fresh contact map, compares it with the last
// one to list events, and only then calls handlers through deliver. Handlers may destroy or
// disable things, so references are checked again between calls. remove ends a collider's contacts
// outside the step by the same route.
template <class F>
void forActiveComponents(Collider& collider, F&& f) {
    SceneObject* obj = collider.sceneObject();
    if (!isAlive(obj) || !obj->activeInHierarchy()) return;
    // A snapshot: handlers may add or destroy components.
    std::vector<Ref<Component>> snapshot(obj->components().begin(), obj->components().end());
    // Checked just before each call, since an earlier handler may have destroyed or disabled this
    // component.
    for (auto& r : snapshot)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) f(*c);
}

Collision collisionFor(Collider& self, Collider& other) {
    Collision c;
    c.collider.reset(&other);
    c.sceneObject.reset(other.sceneObject());
    Bounds a = self.bounds(), b = other.bounds();
    glm::vec3 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
    c.point = (lo + hi) * 0.5f;
    glm::vec3 overlap = hi - lo;
    int axis = 0;
    // With self spanning 0 to 2 and other 1.5 to 3.5 on x, the overlap is 0.5 and the point 1.75;
    // if x is the least axis, the normal is -1 there. On an exit the boxes may be apart: overlap
    // is then negative, and the widest gap wins. Ties keep the earlier axis.
    for (int i = 1; i < 3; ++i)
        if (overlap[i] < overlap[axis]) axis = i;
    c.normal[axis] = a.center()[axis] >= b.center()[axis] ? 1.0f : -1.0f;
    c.relativeVelocity = self.velocity() - other.velocity();
    return c;
}

}  // namespace

void Physics::add(Collider* collider) {
    if (std::find(colliders_.begin(), colliders_.end(), collider) == colliders_.end())
        colliders_.push_back(collider);
}

void Physics::remove(Collider* collider) {
    std::erase(colliders_, collider);
    // Ended contacts are copied out and erased before any handler runs, because a handler may
    // itself change contacts_ and break the iteration.
    std::vector<Contact> ended;
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (it->second.a == collider || it->second.b == collider) {
            ended.push_back(it->second);
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    if (world_->shuttingDown()) return;
    for (auto& c : ended) deliver(c, Phase::Exit, collider);
}

void Physics::deliver(const Contact& c, Phase phase, const Collider* leaving) {
    Collider* a = c.a.get();
    Collider* b = c.b.get();
    if (!a || !b) return;
    auto send = [&](Collider& self, Collider& other) {
        if (c.trigger) {
            forActiveComponents(self, [&](Component& comp) {
                // An earlier handler in this same loop may have destroyed the other collider.
                if (!isAlive(&other)) return;
                switch (phase) {
                    case Phase::Enter: comp.onTriggerEnter(other); break;
                    case Phase::Stay: comp.onTriggerStay(other); break;
                    case Phase::Exit: comp.onTriggerExit(other); break;
                }
            });
        } else {
            Collision info = collisionFor(self, other);
            forActiveComponents(self, [&](Component& comp) {
                switch (phase) {
                    case Phase::Enter: comp.onCollisionEnter(info); break;
                    case Phase::Stay: comp.onCollisionStay(info); break;
                    case Phase::Exit: comp.onCollisionExit(info); break;
                }
            });
        }
    };
    if (a != leaving) send(*a, *b);
    // The first side's handlers may have destroyed either collider, so both are checked before the
    // second side hears.
    if (b != leaving && isAlive(a) && isAlive(b)) send(*b, *a);
}

void Physics::physicsStep() {
    const float dt = static_cast<float>(world_->time().fixedDeltaTime);
    std::vector<Entry> entries = std::move(entries_);
    entries.clear();
    for (Collider* c : colliders_) {
        Bounds b = c->bounds();
        glm::vec3 centre = b.center();
        // Needs an earlier sample and a nonzero step. A centre that moved 0.1 in 0.02 s gives 5
        // units per second.
        c->velocity_ = c->tracked_ && dt > 0 ? (centre - c->lastCenter_) / dt : glm::vec3(0.0f);
        c->lastCenter_ = centre;
        c->tracked_ = true;
        entries.push_back({c, b});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& x, const Entry& y) { return x.bounds.min.x < y.bounds.min.x; });

    std::map<Key, Contact> now;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Sorting by min.x lets the scan stop at the first box that starts beyond this one's right
        // side, as later ones start no earlier.
        for (size_t j = i + 1; j < entries.size() && entries[j].bounds.min.x <= entries[i].bounds.max.x; ++j) {
            Collider* x = entries[i].collider;
            Collider* y = entries[j].collider;
            if (x->sceneObject() == y->sceneObject() || !entries[i].bounds.intersects(entries[j].bounds)) continue;
            // Ordering by id gives a pair the same key whichever box sorts first, so it can be
            // found again in the next step.
            if (x->instanceId() > y->instanceId()) std::swap(x, y);
            now.emplace(Key{x->instanceId(), y->instanceId()}, Contact{x, y, x->isTrigger || y->isTrigger});
        }
    }

    // Build the event list first; handlers may change colliders and contacts while it is walked.
    std::vector<std::pair<Contact, Phase>> events = std::move(events_);
    events.clear();
    for (auto& [key, c] : now) {
        auto old = contacts_.find(key);
        if (old != contacts_.end() && old->second.trigger == c.trigger) {
            events.emplace_back(c, Phase::Stay);
        } else {
            // When isTrigger changed during contact, the old contact is sent so that the exit
            // reaches the same kind of handler as its enter did.
            if (old != contacts_.end()) events.emplace_back(old->second, Phase::Exit);
            events.emplace_back(c, Phase::Enter);
        }
    }
    for (auto& [key, c] : contacts_)
        if (!now.count(key)) events.emplace_back(c, Phase::Exit);
    // Replaced before the walk, so a remove() called by a handler works on the current contacts.
    contacts_ = std::move(now);

    for (auto& [c, phase] : events) {
        // A collider that left during this walk has already reported its exit.
        if (phase != Phase::Exit) {
            Collider* a = c.a.get();
            Collider* b = c.b.get();
            if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
        }
        deliver(c, phase);
    }
    events.clear();  // no references held past the step
    entries_ = std::move(entries);
    events_ = std::move(events);
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, bool hitTriggers) const {
    std::optional<RaycastHit> best;
    // Unit length makes hit distances and maxDistance world units, whatever length the caller's
    // direction has; it must not be zero.
    glm::vec3 dir = glm::normalize(ray.direction);
    Ray unit{ray.origin, dir};
    for (Collider* c : colliders_) {
        if (!hitTriggers && c->isTrigger) continue;
        auto t = c->raycast(unit, maxDistance);
        // The strict comparison keeps the collider added first when two are equally near.
        if (t && (!best || *t < best->distance)) best = RaycastHit{c, *t, unit.origin + dir * *t};
    }
    return best;
}

}  // namespace engine
