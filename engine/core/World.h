// The world: loaded scenes, the frame's phases, time, the screen and the end-of-frame destroy
// queue. One frame runs in the order written in Component.h.
#pragma once
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Listener.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

class Camera;
class Component;

// Engine-side services that take part in the frame (physics, input, web requests, drawing).
class System {
public:
    virtual ~System() = default;
    virtual void beginFrame() {}          // after time advanced (polling of outside work)
    virtual void physicsStep() {}         // after the physics-step hooks, once per step
    virtual void pointerEvents() {}
    virtual void applyAnimation() {}      // animated values
    virtual void draw(Camera& /*camera*/) {}  // renderers, per camera
    virtual void endFrame() {}
    // The transfer time after a frame: true while outside work is under way, and a step of it
    // that waits at most `waitMs` for activity and completes what finished.
    virtual bool transferring() const { return false; }
    virtual void transfer(int /*waitMs*/) {}
};

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

struct Screen {
    int width = 1080;
    int height = 1920;
    float dpi = 160;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    // Turning between a portrait and a landscape orientation swaps width and height, as a
    // device does; AutoRotation keeps the current size.
    void setOrientation(ScreenOrientation o);
};

class World {
public:
    explicit World(std::unique_ptr<Clock> clock = std::make_unique<FixedStepClock>());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the app (or a test) is running; host singletons reach the scene through it.
    static World* current();
    void makeCurrent();

    // Scenes. The first scene is created with the world; loading one in single mode unloads
    // every other scene except the objects kept across loads, and makes the new one active.
    // New objects go to the active scene (the first one unless another was made active).
    Scene& activeScene() { return active_ ? *active_ : *scenes_.front(); }
    bool setActiveScene(Scene& scene);
    Scene& createScene(std::string name);
    // `fill` builds the new scene's objects before the scene-loaded listeners hear of it.
    Scene& loadScene(std::string name, bool additive = false, const std::function<void(Scene&)>& fill = {});
    // Destroys the scene's objects and drops it; false (nothing done) for the last loaded scene,
    // the scene of objects kept across loads, or a scene of another world.
    bool unloadScene(Scene& scene);
    Scene* sceneByName(std::string_view name) const;
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene& keptScene() { return *kept_; }
    void addSceneLoadedListener(Listener<SceneLoadEvent> listener);
    void removeSceneLoadedListener(const Listener<SceneLoadEvent>& listener);

    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // A deep copy: the object, its children and its components with their registered field
    // values; references into the copied tree point into the copy.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr,
                             bool worldPositionStays = true);

    // Hierarchy order: scenes in load order (objects kept across loads last), roots in order,
    // each object before its children.
    template <class F>
    void visitObjects(F&& f, bool includeInactive = true);
    template <class T>
    T* findObjectOfType(bool includeInactive = false);
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false);
    SceneObject* findObject(std::string_view pathOrName);
    SceneObject* findWithTag(std::string_view tag);
    Camera* mainCamera();

    // Time.
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Clock& clock() { return *clock_; }
    Screen& screen() { return screen_; }

    // Enabled cameras in the order they were enabled; drawing walks them.
    void registerCamera(Camera* camera);
    void unregisterCamera(Camera* camera);

    void addSystem(System* system);
    void removeSystem(System* system);
    // An animation system wrote fields of `c` this frame: its animated-values-applied hook runs
    // once, after every system has written (a second note in the same frame changes nothing).
    void noteAnimated(Component* c);

    // A system the world owns, made and added on first use (physics, pointer input, animation).
    template <class S>
    S& ownedSystem();
    // The first system of type S joined to this world (owned or not), or none.
    template <class S>
    S* findSystem() const {
        for (System* s : systems_)
            if (auto* found = dynamic_cast<S*>(s)) return found;
        return nullptr;
    }

    // Runs one whole frame. inFrame() is true while it runs.
    void runFrame();
    void runFrames(int count) {
        for (int i = 0; i < count; ++i) runFrame();
    }
    bool inFrame() const { return inFrame_; }
    // The transfer time between this frame and the next one, due at `until`: the second routine
    // pass (below) runs once, then systems move their transfers with the pass after each step.
    // Returns once no system is transferring; the caller sleeps the rest.
    void runTransferTime(std::chrono::steady_clock::time_point until);
    // The second routine pass: routines whose operation or awaited routine has finished go on
    // now, not in the next frame; waits on frames, time or conditions are left to the frame.
    void runTransferRoutines();
    // True while the world's destructor tears the scenes down (systems then report no events).
    bool shuttingDown() const { return shuttingDown_; }

    // Routines started anywhere in the world and not finished (the idle check asks every frame:
    // the world keeps them in one list, so no walk of its objects).
    size_t runningRoutineCount() const;

    // Blocks up to `seconds` until the workers of the operations routines wait on have ended;
    // false when one still runs. For loops on the fixed-step clock (tests).
    bool waitForOperationWorkers(double seconds) const;

    // App events, delivered to active and enabled components that override the hook.
    void sendAppFocus(bool hasFocus);
    void sendAppPause(bool paused);

    // Runs every queued destroy now (also done at the end of each frame).
    void flushDestroys();

    // Bumped whenever a component joins an object: a caller that finds a component by walking
    // the world keeps its answer (or its "none") until this moves.
    uint64_t componentsAdded() const { return componentsAdded_; }

    // Internal bookkeeping used by objects and components.
    void noteComponentAdded() { ++componentsAdded_; }
    void queueDestroy(Object* object);
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    void queueFirstFrame(Component* c);
    void addRoutine(const RoutineHandle& r);
    void resumeRoutine(RoutineState& r);
    void adoptRoot(std::unique_ptr<SceneObject> object, Scene* scene, int index = -1);
    std::unique_ptr<SceneObject> releaseRoot(SceneObject* object);
    Scene* sceneOf(const SceneObject* root) const;
    // Keeps destroyed objects' memory until the end of the frame, so code that destroyed
    // something it is still running inside never touches freed memory.
    void bury(std::unique_ptr<SceneObject> object);
    void bury(std::unique_ptr<Component> component);

private:
    struct PhaseList {
        int slot = 0;  // which index of Component::phaseIndex_ this list uses
        std::vector<Component*> items;
        size_t holes = 0;
        void add(Component* c);
        void remove(Component* c);
        void compact();
    };
    void destroyRoots(Scene& scene);
    void runFirstFrames();
    void runAnimatedHooks();
    void runRoutines();
    void resumeWaitersOf(const RoutineState& finished);
    template <class F>
    void runPhase(PhaseList& list, F&& call);
    void compactAll();

    std::unique_ptr<Clock> clock_;
    Time time_;
    Screen screen_;
    double physicsAccumulator_ = 0;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> kept_;
    Scene* active_ = nullptr;  // none: the first scene
    std::vector<Listener<SceneLoadEvent>> sceneLoaded_;
    // Camera-image hooks are walked per camera, by the camera itself, so they have no list.
    PhaseList update_, physics_, late_, beforeDraw_, focus_, pause_, animated_;
    std::array<PhaseList*, kPhaseListCount> phaseLists() {
        return {&update_, &physics_, &late_, &beforeDraw_, &focus_, &pause_, &animated_};
    }
    std::vector<Ref<Component>> firstFrame_;
    std::vector<Ref<Component>> animatedNow_, animatedBatch_;
    std::vector<const Component*> animatedSeen_;  // sorted, with a done mark each
    std::vector<uint8_t> animatedDone_;
    std::vector<RoutineHandle> routines_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<System*> systems_;     // removal during a frame leaves a hole
    std::vector<std::unique_ptr<System>> ownedSystems_;
    uint64_t componentsAdded_ = 0;
    std::vector<Camera*> cameras_;     // likewise
    bool systemHoles_ = false, cameraHoles_ = false;
    template <class F>
    void forSystems(F&& f);
    std::vector<std::unique_ptr<SceneObject>> buriedObjects_;
    std::vector<std::unique_ptr<Component>> buriedComponents_;
    bool inFrame_ = false;
    bool shuttingDown_ = false;
};

template <class F>
void World::forSystems(F&& f) {
    // Systems added during the walk join the next one.
    const size_t n = systems_.size();
    for (size_t i = 0; i < n; ++i)
        if (System* s = systems_[i]) f(*s);
}

template <class S>
S& World::ownedSystem() {
    for (auto& s : ownedSystems_)
        if (auto* found = dynamic_cast<S*>(s.get())) return *found;
    auto made = std::make_unique<S>(*this);
    S& ref = *made;
    ownedSystems_.push_back(std::move(made));
    addSystem(&ref);
    return ref;
}

template <class F>
void World::visitObjects(F&& f, bool includeInactive) {
    // A snapshot of the roots, as the visitor may add or destroy objects; on the stack for the
    // usual count, so per-frame lookups (the main camera) allocate nothing.
    size_t count = kept_->roots_.view().size();
    for (auto& s : scenes_) count += s->roots_.view().size();
    constexpr size_t kInline = 64;
    std::array<SceneObject*, kInline> small;
    std::vector<SceneObject*> large;
    SceneObject** roots = small.data();
    if (count > kInline) {
        large.resize(count);
        roots = large.data();
    }
    SceneObject** out = roots;
    for (auto& s : scenes_) out = std::copy(s->roots_.view().begin(), s->roots_.view().end(), out);
    std::copy(kept_->roots_.view().begin(), kept_->roots_.view().end(), out);
    for (size_t i = 0; i < count; ++i)
        if (isAlive(roots[i])) roots[i]->visit(f, includeInactive);
}

template <class T>
T* World::findObjectOfType(bool includeInactive) {
    T* found = nullptr;
    visitObjects(
        [&](SceneObject& o) {
            if (found) return;
            for (auto* t : o.getComponents<T>())
                if (includeInactive || t->isActiveAndEnabled()) { found = t; return; }
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    visitObjects(
        [&](SceneObject& o) {
            for (auto* t : o.getComponents<T>())
                if (includeInactive || t->isActiveAndEnabled()) out.push_back(t);
        },
        includeInactive);
    return out;
}

}  // namespace engine
