// Object identity and destruction.
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/World.h"

namespace engine {
namespace {
// Gives each object its own id and a shared life block that references read through. Destruction
// clears the block's pointer, so references read as none even while the memory remains.
std::atomic<int64_t> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId.fetch_add(1)), life_(std::make_shared<ObjectLife>()) {
    life_->object = this;
}

Object::~Object() {
    life_->object = nullptr;
}

void Object::markDestroyed() {
    destroyed_ = true;
    life_->object = nullptr;
}

void Object::onDestroyRequested(bool /*immediate*/) {
    markDestroyed();
}

void Object::destroy(Object* object) {
    // destroyPending_ stops an object from being queued twice. destroyImmediate does not check it,
    // so a queued object can still be destroyed at once.
    if (!object || object->destroyed_ || object->destroyPending_) return;
    World* world = World::current();
    if (!world || !world->inFrame()) {
        object->onDestroyRequested(true);
        return;
    }
    object->destroyPending_ = true;
    world->queueDestroy(object);
}

void Object::destroyImmediate(Object* object) {
    if (!object || object->destroyed_) return;
    object->onDestroyRequested(true);
}

}  // namespace engine
