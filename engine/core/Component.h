// Components: behaviour attached to a scene object, driven by the world's frame.
//
// The lifecycle, in one place:
//  * created      — once, when the component is added to an object that is active in the
//                   hierarchy, or else the first time its object becomes active.
//  * enabled      — right after created, and whenever the component becomes active and enabled.
//  * first frame  — once, before the first per-frame hook, in the frame after the component was
//                   added (the same frame when added before that frame's update phase), and only
//                   once it is active and enabled.
//  * each frame / physics step / after updates / before drawing / camera image /
//    animated values applied — only for components that override the hook, only while active
//    and enabled, and (except physics and before drawing) only after the first frame hook ran.
//    Animated values applied runs once in a frame where a clip player wrote the component's
//    fields (World::noteAnimated), not every frame.
//  * disabled     — when the component stops being active and enabled (including destruction).
//  * destroyed    — once, after disabled. Destroying an object runs disabled then destroyed for
//                   every component, children before parents.
//  * app focus / app pause / parent changed — events, delivered to active and enabled components.
// A tree switched on or off at once (a template copy switched on) first settles every object's
// active-in-hierarchy state, then runs the hooks, parents before children: no hook sees a
// descendant that is still to change.
//
// One frame, in order (World::runFrame): advance time → physics steps with contact events →
// pointer events → first-frame hooks → per-frame hooks → routines → animated values (clip
// players and tweens: each a system's animated-values step, in the order the systems joined)
// → animated-values-applied hooks → after-update hooks → drawing (before-drawing hooks, renderers,
// camera image hooks) → end-of-frame destroys → the frame's transfer time
// (World::runTransferTime, until the next frame is due): systems move outside work, and after
// each step a second routine pass resumes the routines whose operation or awaited routine has
// finished, then runs the destroys they asked for.
//
// A chain of steps goes on in the frame its input arrives: a routine waiting on an operation
// that finishes during the transfer time resumes in that pass, not in the next frame; awaiting
// an operation or routine that has already finished does not suspend; and a routine that
// finishes resumes the routines waiting on it at once. Waits for a frame, for time or for a
// condition are left to the routines phase of the next frame.
#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

// Per-frame phase lists of the world a component can sit in (see World).
inline constexpr int kPhaseListCount = 7;

class SceneObject;
class Transform;
class Camera;
class Collider;
class RenderTexture;
class World;
struct Collision;

enum Hook : uint32_t {
    HookUpdate = 1u << 0,
    HookPhysicsStep = 1u << 1,
    HookLateUpdate = 1u << 2,
    HookBeforeDraw = 1u << 3,
    HookCameraImage = 1u << 4,
    HookAppFocus = 1u << 5,
    HookAppPause = 1u << 6,
    HookAnimatedApplied = 1u << 7,
    HookFirstFrame = 1u << 8,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject* sceneObject() const { return owner_; }
    Transform* transform() const;
    World* world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return activeAndEnabled_; }
    bool started() const { return started_; }
    uint32_t hookMask() const { return hookMask_; }

    // Routines started on this component stop when it is disabled, its object deactivated,
    // or destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();
    size_t runningRoutineCount() const;

    const char* typeName() const override { return "Component"; }

    // Lifecycle hooks (empty defaults; see the order above).
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onFirstFrame() {}
    virtual void onUpdate() {}
    virtual void onPhysicsStep() {}
    virtual void onLateUpdate() {}
    virtual void onBeforeDraw(Camera& /*camera*/) {}
    virtual void onCameraImage(RenderTexture& source, RenderTexture& destination);
    virtual void onDisabled() {}
    virtual void onDestroyed() {}
    virtual void onAppFocus(bool /*hasFocus*/) {}
    virtual void onAppPause(bool /*paused*/) {}
    virtual void onParentChanged() {}
    virtual void onAnimatedValuesApplied() {}

    // Physics and pointer events, delivered to every active and enabled component of the
    // object whose collider is involved.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*contact*/) {}
    virtual void onCollisionStay(const Collision& /*contact*/) {}
    virtual void onCollisionExit(const Collision& /*contact*/) {}
    virtual void onPointerEnter() {}
    virtual void onPointerOver() {}
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}
    virtual void onPointerExit() {}
    virtual void onPointerUpAsButton() {}
    // Animation events fired by a clip player on this object.
    virtual void onAnimationEvent(const std::string& /*function*/, const std::string& /*parameter*/) {}

protected:
    void onDestroyRequested(bool immediate) override;

private:
    friend class SceneObject;
    friend class World;
    void refreshActive();  // recomputes activeAndEnabled and runs created/enabled/disabled
    void runDestroy();     // disabled (if needed) and destroyed hooks; marks destroyed

    SceneObject* owner_ = nullptr;
    uint32_t hookMask_ = 0;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool created_ = false;
    bool started_ = false;
    bool registered_ = false;
    std::vector<RoutineHandle> routines_;
    int phaseIndex_[kPhaseListCount] = {-1, -1, -1, -1, -1, -1, -1};  // position in each phase list
};

// Which hooks a component type overrides, computed at compile time from its declarations.
#define SLOT_HOOK_BIT(T, fn, bit) \
    (std::is_same_v<decltype(&T::fn), decltype(&::engine::Component::fn)> ? 0u : static_cast<uint32_t>(bit))

template <class T>
constexpr uint32_t hookMaskOf() {
    return SLOT_HOOK_BIT(T, onUpdate, HookUpdate) | SLOT_HOOK_BIT(T, onPhysicsStep, HookPhysicsStep) |
           SLOT_HOOK_BIT(T, onLateUpdate, HookLateUpdate) | SLOT_HOOK_BIT(T, onBeforeDraw, HookBeforeDraw) |
           SLOT_HOOK_BIT(T, onCameraImage, HookCameraImage) | SLOT_HOOK_BIT(T, onAppFocus, HookAppFocus) |
           SLOT_HOOK_BIT(T, onAppPause, HookAppPause) |
           SLOT_HOOK_BIT(T, onAnimatedValuesApplied, HookAnimatedApplied) |
           SLOT_HOOK_BIT(T, onFirstFrame, HookFirstFrame);
}

}  // namespace engine
