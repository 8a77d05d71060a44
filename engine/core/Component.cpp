// Component lifecycle transitions and routine ownership.
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/RenderTexture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// Moves a component through its created, enabled, disabled and destroyed hooks and keeps the
// routines started on it. refreshActive compares the wanted state with activeAndEnabled_ and acts
// only on a change, while runDestroy closes whatever is still open. Routine states are shared with
// the world and with callers' handles and can outlive the component, so the destructor clears
// their owner pointer.
Component::~Component() {
    for (auto& r : routines_) r->owner = nullptr;
}

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }
World* Component::world() const { return owner_ ? &owner_->world() : nullptr; }

void Component::setEnabled(bool on) {
    if (enabled_ == on || destroyed()) return;
    enabled_ = on;
    refreshActive();
}

void Component::refreshActive() {
    if (destroyed() || !owner_) return;
    bool objectActive = owner_->activeInHierarchy();
    // onCreated may disable, deactivate or destroy this component, hence the destroyed check after
    // it and the second read of activeInHierarchy below.
    if (objectActive && !created_) {
        created_ = true;
        onCreated();
        if (destroyed()) return;
    }
    bool want = enabled_ && owner_->activeInHierarchy();
    if (want == activeAndEnabled_) return;
    // The flag changes before any hook runs, so onEnabled can already start routines and a nested
    // refresh sees the new state.
    activeAndEnabled_ = want;
    if (want) {
        owner_->world().registerComponent(this);
        if (!started_) owner_->world().queueFirstFrame(this);
        onEnabled();
    } else {
        owner_->world().unregisterComponent(this);
        stopAllRoutines();
        onDisabled();
    }
}

void Component::runDestroy() {
    if (destroyed()) return;
    if (activeAndEnabled_) {
        activeAndEnabled_ = false;
        if (owner_) owner_->world().unregisterComponent(this);
        stopAllRoutines();
        onDisabled();
    }
    // No routine is left here: they run only while active and enabled, and none start after.
    if (created_) onDestroyed();
    if (registered_ && owner_) owner_->world().unregisterComponent(this);
    markDestroyed();
}

void Component::onDestroyRequested(bool /*immediate*/) {
    if (!owner_) {
        markDestroyed();
        return;
    }
    if (owner_->transform() == static_cast<Component*>(this)) {
        Log::warning("engine: a Transform cannot be destroyed on its own; destroy its SceneObject instead");
        return;
    }
    // The hooks run before the owner lets go of the component, so they can still reach their
    // object and world.
    runDestroy();
    owner_->removeComponentInternal(this);
}

void Component::onCameraImage(RenderTexture& source, RenderTexture& destination) {
    destination.copyFrom(source);
}

RoutineHandle Component::startRoutine(Routine routine) {
    RoutineHandle state = routine.release();
    if (!state) return nullptr;
    if (!activeAndEnabled_ || destroyed()) {
        Log::warning(std::string("engine: routine not started: ") + typeName() + " on '" +
                     (owner_ ? owner_->name() : std::string("?")) + "' is not active and enabled");
        state->stopped = true;
        if (state->handle) {  // never to run: its frame holds the state, so it goes now
            state->handle.destroy();
            state->handle = nullptr;
        }
        return state;
    }
    state->owner = this;
    // Drop finished handles so a long-lived component does not accumulate them.
    std::erase_if(routines_, [](const RoutineHandle& r) { return r->finished(); });
    // Stored before the first resume, because the routine's opening code may disable this
    // component, and stopAllRoutines must then find it in the list.
    routines_.push_back(state);
    owner_->world().addRoutine(state);
    owner_->world().resumeRoutine(*state);  // runs until its first wait
    return state;
}

void Component::stopRoutine(const RoutineHandle& handle) {
    if (!handle || handle->finished()) return;
    handle->stopped = true;
    // A routine that stops itself is still executing in its frame, so it is only flagged here;
    // destroying the frame would pull it from under the running code.
    if (!handle->running && handle->handle) {
        handle->handle.destroy();
        handle->handle = nullptr;
    }
    for (auto& f : handle->onFinished) f();
    handle->onFinished.clear();
}

void Component::stopAllRoutines() {
    // The list is moved out first because onFinished callbacks may start or stop routines, which
    // would otherwise change the vector during the loop.
    auto list = std::move(routines_);
    routines_.clear();
    for (auto& r : list) stopRoutine(r);
    // The storage stays for the next routines (a pooled object shown again starts its own).
    list.clear();
    // Routines started by those callbacks are already in routines_, so the old storage returns
    // only if there are none.
    if (routines_.empty()) routines_.swap(list);
}

size_t Component::runningRoutineCount() const {
    // Finished handles stay listed until the next startRoutine, so three handles with one finished
    // count as 2.
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [](const RoutineHandle& r) { return !r->finished(); }));
}

}  // namespace engine
