// The component lifecycle and the frame order, counted across parents and children.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// The shared record that the hooks append to as "id.hook". It is global, so every test starts by
// clearing it and clears it again between steps to look at one step alone.
std::vector<std::string> gLog;

// Hands the id to a component under construction, since addComponent may run the first hooks
// before the caller gets the pointer back.
std::string gNextId;

// Writes a line for each hook it overrides. These overrides are also what hookMaskOf looks at in
// the last test, so adding or removing one here changes that result.
struct Probe : Component {
    std::string id = gNextId;  // set before the add, since created/enabled run inside it
    void rec(const char* what) { gLog.push_back(id + "." + what); }
    void onCreated() override { rec("created"); }
    void onEnabled() override { rec("enabled"); }
    void onFirstFrame() override { rec("first"); }
    void onUpdate() override { rec("update"); }
    void onLateUpdate() override { rec("late"); }
    void onDisabled() override { rec("disabled"); }
    void onDestroyed() override { rec("destroyed"); }
};

// Overrides nothing, which makes its hook mask 0.
struct Idle : Component {};

// Logs its hooks with what the hierarchy says of the objects it watches at that moment, and
// runs `onCreate` (a hook that rearranges the tree) in its created hook.
struct Watcher : Component {
    std::string id = gNextId;
    std::vector<SceneObject*> watched;
    std::function<void()> onCreate;
    void rec(const char* what) {
        std::string line = id + "." + what;
        // A "+" means active in the hierarchy at that very moment and "-" means not, so "P.created
        // C+ G+" says that both descendants already counted as active when P's hook ran.
        for (SceneObject* o : watched) line += std::string(" ") + o->name() + (o->activeInHierarchy() ? "+" : "-");
        gLog.push_back(line);
    }
    void onCreated() override {
        rec("created");
        // Runs after the line is logged, so anything the rearrangement triggers appears behind
        // "created".
        if (onCreate) onCreate();
    }
    void onEnabled() override { rec("enabled"); }
    void onDisabled() override { rec("disabled"); }
};

// The watched list and onCreate are set only after addComponent returns. On an active object the
// created hook would already have run without them, so the tests add watchers while the tree is
// switched off.
Watcher* watcher(SceneObject* o, std::string id, std::vector<SceneObject*> watched = {}) {
    gNextId = std::move(id);
    auto* w = o->addComponent<Watcher>();
    w->watched = std::move(watched);
    return w;
}

Probe* probe(SceneObject* o, std::string id) {
    gNextId = std::move(id);
    return o->addComponent<Probe>();
}

struct LifecycleTest : ::testing::Test {
    World world;
    void SetUp() override {
        world.makeCurrent();
        gLog.clear();
    }
};

// Created and enabled run during the add itself. Within a frame each phase passes over all objects
// before the next begins, parent before child, and the first-frame hook does not return in the
// second frame.
TEST_F(LifecycleTest, ParentBeforeChildAndFirstFrameBeforeUpdate) {
    auto* parent = world.createObject("P");
    auto* child = world.createObject("C", parent);
    probe(parent, "P");
    probe(child, "C");
    EXPECT_EQ(gLog, (std::vector<std::string>{"P.created", "P.enabled", "C.created", "C.enabled"}));
    gLog.clear();
    world.runFrame();
    EXPECT_EQ(gLog, (std::vector<std::string>{"P.first", "C.first", "P.update", "C.update", "P.late", "C.late"}));
    gLog.clear();
    world.runFrame();
    EXPECT_EQ(gLog, (std::vector<std::string>{"P.update", "C.update", "P.late", "C.late"}));
}

// Both references go dead before destroy returns. The child is disabled and destroyed completely
// before its parent's hooks start.
TEST_F(LifecycleTest, DestroyOutsideAFrameIsImmediateAndChildrenFirst) {
    auto* parent = world.createObject("P");
    auto* child = world.createObject("C", parent);
    Ref<Probe> p = probe(parent, "P");
    Ref<Probe> c = probe(child, "C");
    world.runFrame();
    gLog.clear();
    Object::destroy(parent);  // outside a frame: at once
    EXPECT_FALSE(p.alive());
    EXPECT_FALSE(c.alive());
    EXPECT_EQ(gLog, (std::vector<std::string>{"C.disabled", "C.destroyed", "P.disabled", "P.destroyed"}));
}

TEST_F(LifecycleTest, DestroyDuringFrameIsDeferredAndChildrenFirst) {
    auto* parent = world.createObject("P");
    auto* child = world.createObject("C", parent);
    Ref<Probe> p = probe(parent, "P");
    Ref<Probe> c = probe(child, "C");
    // Destroys its target from inside an update, the case where removal has to wait until it
    // cannot disturb the running frame.
    struct Killer : Component {
        Ref<SceneObject> target;
        void onUpdate() override { Object::destroy(target.get()); }
    };
    auto* killerObject = world.createObject("K");
    killerObject->addComponent<Killer>()->target = parent;
    world.runFrame();  // first frames; the killer destroys P during its update
    EXPECT_FALSE(p.alive());
    EXPECT_FALSE(c.alive());
    // The frame also logs first-frame and update lines, so only the last four entries are
    // compared; they show the removal finishing before runFrame returns.
    std::vector<std::string> tail(gLog.end() - 4, gLog.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"C.disabled", "C.destroyed", "P.disabled", "P.destroyed"}));
    gLog.clear();
    // The killer still updates in this frame, now with a dead target, and nothing more is logged.
    world.runFrame();
    EXPECT_TRUE(gLog.empty());
}

TEST_F(LifecycleTest, InactiveObjectsGetNoHooksUntilActivated) {
    auto* parent = world.createObject("P");
    // Switched off before the child is added, so even the created hook is held back until the
    // parent becomes active.
    parent->setActive(false);
    auto* child = world.createObject("C", parent);
    probe(child, "C");
    world.runFrames(2);
    EXPECT_TRUE(gLog.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->setActive(true);
    world.runFrame();
    EXPECT_EQ(gLog, (std::vector<std::string>{"C.created", "C.enabled", "C.first", "C.update", "C.late"}));
    gLog.clear();
    parent->setActive(false);
    // Switching off gives disabled only; the component lives on and is not destroyed.
    EXPECT_EQ(gLog, (std::vector<std::string>{"C.disabled"}));
}

// A tree switched on at once (as a template copy is): every object counts as active before
// any hook of the tree runs; hooks run parent before child. Switched off, the same in reverse.
TEST_F(LifecycleTest, ATreeSwitchedAtOnceIsSettledBeforeItsHooksRun) {
    auto* p = world.createObject("P");
    p->setActive(false);
    auto* c = world.createObject("C", p);
    auto* g = world.createObject("G", c);
    // The watchers look both down and up the tree. If objects were switched one at a time between
    // hooks, the first line would read "P.created C- G-".
    watcher(p, "P", {c, g});
    watcher(c, "C", {g});
    watcher(g, "G", {p});
    p->setActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"P.created C+ G+", "P.enabled C+ G+", "C.created G+", "C.enabled G+",
                                              "G.created P+", "G.enabled P+"}));
    gLog.clear();
    p->setActive(false);
    // Disabled hooks run parent first here, unlike in destruction, where the children go first.
    EXPECT_EQ(gLog, (std::vector<std::string>{"P.disabled C- G-", "C.disabled G-", "G.disabled P-"}));
}

// Hooks that rearrange the tree being switched on: a child switched off gets no hooks; a
// child moved out under an active object still gets its own; a destroyed one none.
TEST_F(LifecycleTest, HooksThatRearrangeTheTreeBeingSwitchedOn) {
    struct Case {
        const char* what;
        // Called from P's created hook, that is, in the middle of P's activation, when C's own
        // hooks have not yet run.
        std::function<void(SceneObject* child, SceneObject* elsewhere)> rearrange;
        std::vector<std::string> log;
    };
    // In the moved-out case C's lines stand between P's two: setParent under the active E starts C
    // at once, while P's created hook is still running, and P.enabled follows when that returns.
    const Case cases[] = {
        {"child switched off", [](SceneObject* c, SceneObject*) { c->setActive(false); }, {"P.created", "P.enabled"}},
        {"child moved out", [](SceneObject* c, SceneObject* e) { c->setParent(e); },
         {"P.created", "C.created", "C.enabled", "P.enabled"}},
        {"child destroyed", [](SceneObject* c, SceneObject*) { Object::destroyImmediate(c); },
         {"P.created", "P.enabled"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        gLog.clear();
        auto* elsewhere = world.createObject("E");
        auto* p = world.createObject("P");
        p->setActive(false);
        auto* c = world.createObject("C", p);
        watcher(c, "C");
        // Safe to set through the returned pointer because p is still inactive. The captured
        // references stay valid, as setActive runs the hook within this same pass of the loop.
        watcher(p, "P")->onCreate = [&] { k.rearrange(c, elsewhere); };
        p->setActive(true);
        EXPECT_EQ(gLog, k.log);
        // Each case builds its own tree. Destroying both roots also removes a child that moved to
        // E; the lines this logs are cleared at the start of the next case.
        Object::destroyImmediate(p);
        Object::destroyImmediate(elsewhere);
    }
}

// A component added during an update gets created and enabled at once, but it sits out the rest of
// that frame, the late update included. Its first-frame hook comes with the next one.
TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        int frames = 0;
        void onUpdate() override {
            // The counter limits this to one probe; otherwise each frame would add another.
            if (frames++ == 0) probe(sceneObject(), "N");
        }
    };
    auto* o = world.createObject("O");
    o->addComponent<Spawner>();
    world.runFrame();
    EXPECT_EQ(gLog, (std::vector<std::string>{"N.created", "N.enabled"}));
    gLog.clear();
    world.runFrame();
    EXPECT_EQ(gLog, (std::vector<std::string>{"N.first", "N.update", "N.late"}));
}

TEST_F(LifecycleTest, RemovingTheNextComponentDuringIterationIsSafe) {
    struct Remover : Component {
        Component* victim = nullptr;
        void onUpdate() override {
            // Removes a component that is still waiting for its update in the same pass. The raw
            // pointer is cleared afterwards so that a later update does not destroy it twice.
            if (victim) Object::destroyImmediate(victim);
            victim = nullptr;
        }
    };
    auto* o = world.createObject("O");
    auto* remover = o->addComponent<Remover>();
    auto* a = world.createObject("A");
    // V is added before W on the same object, and the remover's object is older than both, so V is
    // the next in line when it is destroyed. W shows that the pass carries on behind the gap.
    Ref<Probe> victim = probe(a, "V");
    remover->victim = victim.get();
    probe(a, "W");
    world.runFrame();
    EXPECT_FALSE(victim.alive());
    // The survivor ran, the removed one never updated.
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "W.update"), gLog.end());
    EXPECT_EQ(std::find(gLog.begin(), gLog.end(), "V.update"), gLog.end());
}

// The mask follows from which hooks a type overrides, so a component costs nothing in phases it
// does not use. Probe has the three frame hooks but no physics step.
TEST_F(LifecycleTest, OnlyOverriddenHooksAreScheduled) {
    EXPECT_EQ(hookMaskOf<Idle>(), 0u);
    EXPECT_EQ(hookMaskOf<Probe>() & (HookUpdate | HookLateUpdate | HookFirstFrame),
              HookUpdate | HookLateUpdate | HookFirstFrame);
    EXPECT_EQ(hookMaskOf<Probe>() & HookPhysicsStep, 0u);
}

}  // namespace
