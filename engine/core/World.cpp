// The world's frame: phases in a fixed order, safe against changes made while they run.
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {
// Drives the frame and owns what lives in it: scenes hold root objects, phase lists hold the
// components that have a hook, and routines are resumed between phases. Hooks may add, remove or
// destroy almost anything while a list is being walked, so removals leave null holes, additions
// land behind the walked range, and destroyed objects are buried until the frame ends. runFrame
// then flushes queued destroys, closes the holes and frees the buried memory, in that order.
// Outside a frame, removals of systems and cameras take effect at once.
void setCurrentRoutine(RoutineState* s);
}

namespace {
// One pointer for the whole process: constructing a world, makeCurrent and runFrame each point it
// at their world.
World* currentWorld = nullptr;
}

World* World::current() { return currentWorld; }
void World::makeCurrent() { currentWorld = this; }

World::World(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
    scenes_.push_back(std::make_unique<Scene>("SampleScene", this));
    // Held apart from scenes_, so a scene load that clears that list leaves the objects in here
    // alone.
    kept_ = std::make_unique<Scene>("KeptAcrossSceneLoads", this);
    int slot = 0;
    // Each list's slot is its index into a component's phaseIndex_, so the numbers must be
    // distinct and set before any component registers.
    for (PhaseList* l : phaseLists()) l->slot = slot++;
    currentWorld = this;
}

World::~World() {
    // Tear down without hooks firing into half-destroyed state: run destroy hooks first.
    World* saved = currentWorld;
    // Destroy hooks that ask for the current world must get this one, even when another was
    // current.
    currentWorld = this;
    shuttingDown_ = true;
    for (auto& s : scenes_) {
        auto roots = s->roots_.view();
        for (auto* r : roots) r->runDestroyTree();
    }
    // A copy, because destroy hooks may change the root list during the walk.
    for (auto* r : std::vector<SceneObject*>(kept_->roots_.view())) r->runDestroyTree();
    routines_.clear();
    // Components are gone from every system by now; the scenes' memory goes after this body.
    systems_.clear();
    ownedSystems_.clear();
    // The previous world becomes current again, unless that was this one, whose pointer would
    // dangle.
    currentWorld = saved == this ? nullptr : saved;
}

Scene& World::createScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), this));
    return *scenes_.back();
}

Scene& World::loadScene(std::string name, bool additive, const std::function<void(Scene&)>& fill) {
    if (!additive) {
        // The active scene is about to be freed, so the pointer is cleared before any destroy hook
        // can run.
        active_ = nullptr;
        for (auto& s : scenes_) destroyRoots(*s);
        // Marked in a second loop, after the objects of all the scenes are gone and before the
        // scenes themselves are freed.
        for (auto& s : scenes_) s->markDestroyed();
        scenes_.clear();
    }
    auto made = std::make_unique<Scene>(std::move(name), this);
    Scene& scene = *made;
    scenes_.insert(additive ? scenes_.end() : scenes_.begin(), std::move(made));
    // The scene is filled before the listeners run, so they see its objects already in place.
    if (fill) fill(scene);
    // Listeners may load or unload scenes themselves: they walk a copy, and the scene is
    // handed on by reference.
    const SceneLoadEvent event{Ref<Scene>(&scene), additive ? LoadSceneMode::Additive : LoadSceneMode::Single};
    for (const auto& l : std::vector<Listener<SceneLoadEvent>>(sceneLoaded_)) l(event);
    return scene;
}

// Each pass walks a copy of the roots. The limit of 8 passes ends the loop even when every destroy
// hook creates another object.
void World::destroyRoots(Scene& scene) {
    // Destroy hooks may make new objects in the scene going away: they go in later passes.
    for (int pass = 0; pass < 8 && !scene.roots_.empty(); ++pass)
        for (auto* r : std::vector<SceneObject*>(scene.roots_.view())) Object::destroyImmediate(r);
}

// Accepts only scenes in scenes_, so the scene for kept objects or one of another world returns
// false.
bool World::setActiveScene(Scene& scene) {
    for (auto& s : scenes_)
        if (s.get() == &scene) {
            active_ = &scene;
            return true;
        }
    return false;
}

bool World::unloadScene(Scene& scene) {
    // The last scene is refused, so unloading never leaves the world without one.
    if (scenes_.size() < 2) return false;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return false;
    destroyRoots(scene);
    // Tested after the destroy hooks, since one of them may have made this scene the active one.
    if (active_ == &scene) active_ = nullptr;
    scene.markDestroyed();
    // Destroy hooks of its objects may have loaded or unloaded scenes: look it up again.
    it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it != scenes_.end()) scenes_.erase(it);
    return true;
}

// With duplicate names the first in list order wins; the scene for kept objects is not searched.
Scene* World::sceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

void World::addSceneLoadedListener(Listener<SceneLoadEvent> listener) {
    if (std::find(sceneLoaded_.begin(), sceneLoaded_.end(), listener) == sceneLoaded_.end())
        sceneLoaded_.push_back(std::move(listener));
}

void World::removeSceneLoadedListener(const Listener<SceneLoadEvent>& listener) { std::erase(sceneLoaded_, listener); }

// Swaps the sides when the requested orientation disagrees with the current shape: 1080 by 1920
// asked for LandscapeLeft becomes 1920 by 1080. A square screen keeps its size, and AutoRotation
// is only recorded.
void Screen::setOrientation(ScreenOrientation o) {
    auto landscape = [](ScreenOrientation x) {
        return x == ScreenOrientation::LandscapeLeft || x == ScreenOrientation::LandscapeRight;
    };
    if (o != ScreenOrientation::AutoRotation && landscape(o) != (width > height) && width != height)
        std::swap(width, height);
    orientation = o;
}

// The parent's child list, or the scene, owns the new object; the returned pointer does not. A
// null or destroyed parent makes it a root of the active scene.
SceneObject* World::createObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = obj.get();
    if (parent && !parent->destroyed()) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(obj));
        raw->activeInHierarchy_ = parent->activeInHierarchy();
        // Any world matrix cached before the parent was set would lack the parent's placement.
        raw->transform()->markDirty();
    } else {
        adoptRoot(std::move(obj), &activeScene());
    }
    return raw;
}

void World::adoptRoot(std::unique_ptr<SceneObject> object, Scene* scene, int index) {
    object->scene_ = scene;
    object->parent_ = nullptr;
    scene->insertRoot(std::move(object), index);
}

// Hands ownership to the caller, or returns null when the object has no scene or is not among its
// roots. scene_ is cleared only after the removal succeeded, so a failed call changes nothing.
std::unique_ptr<SceneObject> World::releaseRoot(SceneObject* object) {
    Scene* s = object->scene_;
    if (!s) return nullptr;
    auto owned = s->removeRoot(object);
    if (!owned) return nullptr;
    object->scene_ = nullptr;
    return owned;
}

Scene* World::sceneOf(const SceneObject* root) const { return root ? root->scene() : nullptr; }

// During a frame, code further up the stack may still be running inside the object, so its memory
// is kept until the frame ends. Otherwise the parameter frees it when this call returns.
void World::bury(std::unique_ptr<SceneObject> object) {
    if (inFrame_) buriedObjects_.push_back(std::move(object));
}
void World::bury(std::unique_ptr<Component> component) {
    if (inFrame_) buriedComponents_.push_back(std::move(component));
}

SceneObject* World::findObject(std::string_view pathOrName) {
    // "a/b/c": a root named "a", then the path below it; a plain name matches any object.
    size_t slash = pathOrName.find('/');
    SceneObject* found = nullptr;
    if (slash == std::string_view::npos) {
        visitObjects([&](SceneObject& o) { if (!found && o.name() == pathOrName) found = &o; }, false);
        return found;
    }
    std::string_view head = pathOrName.substr(0, slash);
    // For "a/b/c" the head is "a" and the rest "b/c". If one root named "a" has no such path,
    // found stays null and the next root of that name is tried.
    visitObjects([&](SceneObject& o) {
        if (!found && !o.parent() && o.name() == head) found = o.find(pathOrName.substr(slash + 1));
    }, false);
    return found;
}

SceneObject* World::findWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    visitObjects([&](SceneObject& o) { if (!found && o.compareTag(tag)) found = &o; }, false);
    return found;
}

Camera* World::mainCamera() {
    // Asked every frame (pointer input, UI hit tests): the enabled cameras answer it without a
    // walk of the hierarchy unless several carry the tag, where hierarchy order decides.
    Camera* only = nullptr;
    int tagged = 0;
    // Null entries are cameras unregistered earlier in this frame.
    for (Camera* cam : cameras_)
        if (cam && !cam->destroyed() && cam->isActiveAndEnabled() && cam->sceneObject()->compareTag("MainCamera")) {
            only = cam;
            ++tagged;
        }
    // Zero tagged cameras give null and one gives itself; only two or more need the walk.
    if (tagged <= 1) return only;
    Camera* found = nullptr;
    visitObjects([&](SceneObject& o) {
        if (found || !o.compareTag("MainCamera")) return;
        for (Component* c : o.components())
            if (auto* cam = dynamic_cast<Camera*>(c); cam && !c->destroyed() && c->isActiveAndEnabled()) {
                found = cam;
                return;
            }
    }, false);
    return found;
}

void World::addSystem(System* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

// In a frame the entry is only nulled, because erasing it would shift the later systems under a
// running loop; runFrame erases the holes at its end.
void World::removeSystem(System* system) {
    auto it = std::find(systems_.begin(), systems_.end(), system);
    if (it == systems_.end()) return;
    if (inFrame_) {
        *it = nullptr;
        systemHoles_ = true;
    } else {
        systems_.erase(it);
    }
}

void World::registerCamera(Camera* camera) {
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) cameras_.push_back(camera);
}

void World::unregisterCamera(Camera* camera) {
    auto it = std::find(cameras_.begin(), cameras_.end(), camera);
    if (it == cameras_.end()) return;
    // Kept as a hole during a frame, since the drawing loop addresses cameras by index.
    if (inFrame_) {
        *it = nullptr;
        cameraHoles_ = true;
    } else {
        cameras_.erase(it);
    }
}

void World::PhaseList::add(Component* c) {
    // Remembering the index lets remove find the entry without a search.
    c->phaseIndex_[slot] = static_cast<int>(items.size());
    items.push_back(c);
}

void World::PhaseList::remove(Component* c) {
    int i = c->phaseIndex_[slot];
    // Also covers a component that is not in this list, so unregisterComponent can call this on
    // every list.
    if (i < 0 || i >= static_cast<int>(items.size()) || items[i] != c) return;
    items[i] = nullptr;
    c->phaseIndex_[slot] = -1;
    ++holes;
}

// Closes holes while keeping the order and rewrites the stored indices: of A, null, B, the B moves
// from index 2 to 1. It must not run while a phase walks the list, as entries would move under the
// loop.
void World::PhaseList::compact() {
    if (!holes) return;
    size_t out = 0;
    for (auto* c : items)
        if (c) {
            c->phaseIndex_[slot] = static_cast<int>(out);
            items[out++] = c;
        }
    items.resize(out);
    holes = 0;
}

void World::registerComponent(Component* c) {
    // A component sits in a phase list only while it may run there: active and enabled, and for
    // the per-frame lists also past its first frame. Walking a list then checks nothing else.
    const uint32_t m = c->hookMask_;
    if (!m || !c->activeAndEnabled_) return;
    // Set even when no list is joined below, so unregisterComponent knows to go through the lists.
    c->registered_ = true;
    // The index test makes joining repeatable: a component registered before its first frame is
    // registered again after it, and gains only the lists it still lacks.
    auto join = [c, m](PhaseList& l, uint32_t bit) {
        if ((m & bit) && c->phaseIndex_[l.slot] < 0) l.add(c);
    };
    join(physics_, HookPhysicsStep);
    join(beforeDraw_, HookBeforeDraw);
    join(focus_, HookAppFocus);
    join(pause_, HookAppPause);
    // The four lists above do not wait for onFirstFrame, so a physics step can reach a component
    // before that hook has run.
    if (!c->started_) return;
    join(update_, HookUpdate);
    join(animated_, HookAnimatedApplied);
    join(late_, HookLateUpdate);
}

void World::unregisterComponent(Component* c) {
    if (!c->registered_) return;
    c->registered_ = false;
    for (PhaseList* l : phaseLists()) l->remove(c);
}

void World::compactAll() {
    for (PhaseList* l : phaseLists()) l->compact();
}

void World::queueFirstFrame(Component* c) {
    if (c->hookMask_ == 0) {
        // Counts as started at once, since there is no hook to call and no list to join.
        c->started_ = true;  // nothing waits on it
        return;
    }
    firstFrame_.emplace_back(c);
}

template <class F>
void World::runPhase(PhaseList& list, F&& call) {
    // Items appended while the phase runs wait for the next frame; removed ones leave holes.
    const size_t n = list.items.size();
    // Indexed, and each entry read afresh, because a hook may append and reallocate the list or
    // null an entry not yet reached.
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list.items[i]) call(c);
}

void World::runFirstFrames() {
    // Components added by a first-frame hook start in the same frame; those not active and
    // enabled yet are queued again when they become so.
    while (!firstFrame_.empty()) {
        // Taken out first, because hooks may queue more components; the outer loop then handles
        // those as a new batch.
        auto batch = std::move(firstFrame_);
        firstFrame_.clear();
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c || c->started_ || !c->activeAndEnabled_) continue;
            // Set before the hook, so a component queued twice or queued again by its own hook
            // still gets onFirstFrame once.
            c->started_ = true;
            if (c->hookMask_ & HookFirstFrame) c->onFirstFrame();
            // The hook may have destroyed or disabled its own component. A survivor joins the
            // update list now, ahead of the update phase, so its first onUpdate comes in this same
            // frame.
            if (isAlive(c) && c->activeAndEnabled_) registerComponent(c);
        }
    }
}

void World::noteAnimated(Component* c) {
    if (c) animatedNow_.emplace_back(c);
}

// Calls the hook once per component, in the order of the first notes. For notes A, B, A the sorted
// table holds A and B with their done flags; the second A finds its flag set and is skipped.
// Sorting serves only the lookup, so memory addresses do not decide the call order.
void World::runAnimatedHooks() {
    // Notes made by the hooks themselves wait for the next frame.
    animatedBatch_.swap(animatedNow_);
    animatedSeen_.clear();
    for (auto& r : animatedBatch_)
        if (Component* c = r.get()) animatedSeen_.push_back(c);
    std::sort(animatedSeen_.begin(), animatedSeen_.end());
    animatedSeen_.erase(std::unique(animatedSeen_.begin(), animatedSeen_.end()), animatedSeen_.end());
    animatedDone_.assign(animatedSeen_.size(), 0);
    for (auto& r : animatedBatch_) {
        Component* c = r.get();
        // The animated-values list holds the started, active components that have the hook.
        if (!c || c->phaseIndex_[animated_.slot] < 0) continue;
        auto it = std::lower_bound(animatedSeen_.begin(), animatedSeen_.end(), c);
        if (it == animatedSeen_.end() || *it != c) continue;
        uint8_t& done = animatedDone_[size_t(it - animatedSeen_.begin())];
        if (done) continue;
        done = 1;
        c->onAnimatedValuesApplied();
    }
    animatedBatch_.clear();
}

void World::addRoutine(const RoutineHandle& r) { routines_.push_back(r); }

void World::resumeRoutine(RoutineState& r) {
    if (r.finished() || !r.handle) return;
    // Routines can resume one another, so the outer one is put back as current afterwards.
    RoutineState* saved = detail::currentRoutine();
    detail::setCurrentRoutine(&r);
    // The old wait is cleared before resuming, because the routine sets its next wait while it
    // runs; clearing afterwards would erase it.
    r.wait = WaitKind::None;
    r.operation.reset();
    r.awaited.reset();
    r.until = nullptr;
    // Keeps resumeWaitersOf and runTransferRoutines from resuming a coroutine that is already on
    // the stack.
    r.running = true;
    r.handle.resume();
    r.running = false;
    detail::setCurrentRoutine(saved);
    if (r.error) {
        try {
            std::rethrow_exception(r.error);
        } catch (const std::exception& e) {
            Log::error(std::string("engine: routine failed: ") + e.what());
        } catch (...) {
            Log::error("engine: routine failed with an unknown exception");
        }
        r.error = nullptr;
        // A failed routine counts as finished, so it is cleaned up below and its waiters go on.
        r.stopped = true;
    }
    if (r.finished()) {
        if (r.handle) {
            r.handle.destroy();
            r.handle = nullptr;
        }
        // Moved out, so each callback runs once and may touch onFinished without disturbing the
        // loop.
        auto callbacks = std::move(r.onFinished);
        for (auto& f : callbacks) f();
        resumeWaitersOf(r);
    }
}

void World::resumeWaitersOf(const RoutineState& finished) {
    // A routine waiting on this one goes on at once, so a chain of nested routines ends in the
    // frame its innermost step ends.
    for (size_t i = 0; i < routines_.size(); ++i) {
        // Copied, because the resumed routine may add others and reallocate routines_.
        RoutineHandle w = routines_[i];
        if (!w->finished() && !w->running && w->wait == WaitKind::Routine && w->awaited.get() == &finished)
            resumeRoutine(*w);
    }
}

void World::runRoutines() {
    // Routines started during this pass lie beyond n and are first polled in a later pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineHandle r = routines_[i];
        if (r->finished()) continue;
        bool ready = false;
        switch (r->wait) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                // A wait begun in frame 10 ends in frame 11, or sooner if it carries an operation
                // that is already done.
                ready = time_.frameCount > r->waitFrame || (r->operation && r->operation->isDone());
                break;
            // Measured in game time, so with timeScale 0 this wait stands still while RealSeconds
            // goes on.
            case WaitKind::Seconds: ready = time_.time >= r->resumeAt; break;
            case WaitKind::RealSeconds: ready = time_.realtimeSinceStartup >= r->resumeAt; break;
            case WaitKind::Operation: ready = !r->operation || r->operation->isDone(); break;
            case WaitKind::Routine: ready = !r->awaited || r->awaited->finished(); break;
            case WaitKind::Until: ready = !r->until || r->until(); break;
        }
        if (ready) resumeRoutine(*r);
    }
    // Erased after the loop, so the indices hold while routines run.
    std::erase_if(routines_, [](const RoutineHandle& r) { return r->finished(); });
}

size_t World::runningRoutineCount() const {
    return size_t(std::count_if(routines_.begin(), routines_.end(), [](const RoutineHandle& r) { return !r->finished(); }));
}

bool World::waitForOperationWorkers(double seconds) const {
    bool ended = true;
    for (const RoutineHandle& r : routines_)
        if (!r->finished() && r->wait == WaitKind::Operation && r->operation)
            ended = r->operation->waitForWorker(seconds) && ended;
    return ended;
}

// Resumes only routines whose wait can end without time advancing: finished operations, finished
// routines, and next-frame waits whose operation is done. The world counts as in a frame
// meanwhile, so destroyed objects stay in memory until the routines are through.
void World::runTransferRoutines() {
    World* savedWorld = currentWorld;
    currentWorld = this;
    const bool savedInFrame = inFrame_;
    inFrame_ = true;
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineHandle r = routines_[i];
        if (r->finished() || r->running) continue;
        bool ready = false;
        switch (r->wait) {
            case WaitKind::Operation: ready = !r->operation || r->operation->isDone(); break;
            case WaitKind::Routine: ready = !r->awaited || r->awaited->finished(); break;
            case WaitKind::NextFrame: ready = r->operation && r->operation->isDone(); break;
            default: break;
        }
        if (ready) resumeRoutine(*r);
    }
    std::erase_if(routines_, [](const RoutineHandle& r) { return r->finished(); });
    inFrame_ = savedInFrame;
    // When called inside a running frame, the cleanup is left to that frame, whose loops still
    // rely on stable lists.
    if (!savedInFrame) {
        // Destroys asked for by these routines happen now, as at the end of a frame.
        flushDestroys();
        compactAll();
        buriedComponents_.clear();
        buriedObjects_.clear();
    }
    currentWorld = savedWorld ? savedWorld : this;
}

void World::runTransferTime(std::chrono::steady_clock::time_point until) {
    using Clock = std::chrono::steady_clock;
    // What finished during the frame goes on now, even when nothing is left transferring.
    runTransferRoutines();
    for (auto now = Clock::now(); now < until; now = Clock::now()) {
        bool any = false;
        // Measured once per round and given in full to each transferring system. Less than a
        // millisecond left truncates to 0 and is raised to 1 below, so the last round can run
        // slightly past the deadline.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        forSystems([&](System& s) {
            if (!s.transferring()) return;
            any = true;
            s.transfer(static_cast<int>(std::max<int64_t>(ms, 1)));
        });
        // With no system transferring, the rest of the time is given back rather than spun away.
        if (!any) return;
        runTransferRoutines();
    }
}

void World::queueDestroy(Object* object) { destroyQueue_.emplace_back(object); }

void World::flushDestroys() {
    // Repeats until the queue stays empty, since destroying one object may queue others. The batch
    // is moved out so that queueing does not disturb the inner loop.
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : batch)
            if (Object* o = r.get()) {
                // Cleared before the call, so the object no longer counts as queued while it
                // handles the request.
                o->destroyPending_ = false;
                o->onDestroyRequested(false);
            }
    }
}

void World::sendAppFocus(bool hasFocus) {
    runPhase(focus_, [&](Component* c) { c->onAppFocus(hasFocus); });
}

void World::sendAppPause(bool paused) {
    runPhase(pause_, [&](Component* c) { c->onAppPause(paused); });
}

void World::runFrame() {
    currentWorld = this;
    inFrame_ = true;

    // Advance time.
    double real = clock_->tick();
    ++time_.frameCount;
    time_.unscaledDeltaTime = real;
    time_.unscaledTime += real;
    time_.realtimeSinceStartup += real;
    // Game time follows timeScale, the unscaled values do not: 0.1 real seconds at scale 0.5
    // advance time by 0.05.
    time_.deltaTime = real * time_.timeScale;
    time_.time += time_.deltaTime;
    forSystems([](System& s) { s.beginFrame(); });

    // Physics steps at a fixed interval of game time.
    physicsAccumulator_ += std::min(time_.deltaTime, time_.maximumDeltaTime);
    // The remainder carries over: with frames of 1/30 and a step of 0.02, three frames run 1, 2
    // and 2 steps. The 1e-9 keeps rounding from delaying a step that is exactly due, and a step
    // interval of 0 skips the loop, which would otherwise not end.
    while (time_.fixedDeltaTime > 0 && physicsAccumulator_ + 1e-9 >= time_.fixedDeltaTime) {
        physicsAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        runPhase(physics_, [](Component* c) { c->onPhysicsStep(); });
        forSystems([](System& s) { s.physicsStep(); });
    }

    forSystems([](System& s) { s.pointerEvents(); });
    runFirstFrames();
    runPhase(update_, [](Component* c) { c->onUpdate(); });
    runRoutines();
    // Runs after updates and routines, so animated values overwrite what those wrote, and
    // onLateUpdate sees the result.
    forSystems([](System& s) { s.applyAnimation(); });
    runAnimatedHooks();
    runPhase(late_, [](Component* c) { c->onLateUpdate(); });

    // Drawing, camera by camera.
    const size_t cameraCount = cameras_.size();
    for (size_t i = 0; i < cameraCount; ++i) {
        Camera* cam = cameras_[i];
        if (!cam || !cam->isActiveAndEnabled()) continue;
        // Reads cameras_[i] again instead of using cam: a hook may unregister the camera, which
        // nulls its entry, and the remaining calls for it are then skipped. Cameras added while
        // drawing wait for the next frame.
        runPhase(beforeDraw_, [&](Component* c) { if (cameras_[i]) c->onBeforeDraw(*cameras_[i]); });
        if (!cameras_[i]) continue;
        forSystems([&](System& s) { if (cameras_[i]) s.draw(*cameras_[i]); });
        if (cameras_[i]) cameras_[i]->runImageHooks();
    }
    forSystems([](System& s) { s.endFrame(); });

    // Destroys come first because they leave new holes in the lists, which the next lines close.
    // inFrame_ is still set, so whatever they bury stays in memory until the lists no longer point
    // to it.
    flushDestroys();
    compactAll();
    if (systemHoles_) std::erase(systems_, nullptr);
    if (cameraHoles_) std::erase(cameras_, nullptr);
    systemHoles_ = cameraHoles_ = false;
    // Cleared before the buried objects are freed, so an unregistration made by their destructors
    // erases directly instead of leaving a hole.
    inFrame_ = false;
    buriedComponents_.clear();
    buriedObjects_.clear();
}

}  // namespace engine
