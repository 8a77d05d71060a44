// Routine bookkeeping: the routine being resumed, its clocks, and frame cleanup.
#include "engine/core/Routine.h"

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// Tracks which routine is being resumed on this thread, and answers questions on its behalf. The
// awaiters fetch this pointer when they suspend and dereference it to record what they wait for,
// so it has to be set before a routine is resumed. The clocks read the world of the routine's
// owner and fall back to the thread's or program's current world, or to zero when there is none.
thread_local RoutineState* current = nullptr;
World* worldOf(RoutineState* s) {
    if (s && s->owner && s->owner->sceneObject()) return &s->owner->sceneObject()->world();
    return World::current();
}
}  // namespace

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

Routine::~Routine() { dropUnstarted(); }

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        dropUnstarted();
        state_ = std::move(other.state_);
    }
    return *this;
}

// The handle is cleared before the frame goes, so ~RoutineState finds nothing left to destroy.
// state_ keeps the state alive while the frame's promise gives up its own share. After release()
// state_ is empty and this does nothing.
void Routine::dropUnstarted() noexcept {
    if (!state_) return;
    // The frame's promise holds the state: only destroying the frame ends the pair.
    if (auto frame = std::exchange(state_->handle, nullptr)) frame.destroy();
    state_.reset();
}

namespace detail {
RoutineState* currentRoutine() { return current; }
void setCurrentRoutine(RoutineState* s) { current = s; }
double gameTimeNow() {
    World* w = worldOf(current);
    return w ? w->time().time : 0.0;
}
double realTimeNow() {
    World* w = worldOf(current);
    return w ? w->time().realtimeSinceStartup : 0.0;
}
int64_t frameNow() {
    World* w = worldOf(current);
    return w ? w->time().frameCount : 0;
}
RoutineHandle startNested(Routine&& routine) {
    // With no running routine or owner the argument is not moved from, and the null result makes
    // the awaiter go on without suspending.
    if (!current || !current->owner) return nullptr;
    return current->owner->startRoutine(std::move(routine));
}
}  // namespace detail

}  // namespace engine
