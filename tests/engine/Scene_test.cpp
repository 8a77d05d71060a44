// Loading and unloading scenes: which scene is active, what references read afterwards, objects
// made by destroy hooks of a scene going away, listeners that change scenes themselves, and the
// order of roots and children through removals from their middle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

// Scenes are loaded, unloaded and destroyed in a fresh World per case, and references, root lists
// and counters are read afterwards. New objects without a parent go to the active scene, which
// decides where a build callback or a destroy hook leaves what it makes. This counter is shared by
// all spawners, because they are gone by the time it is read, and it has to be reset before each
// pass.
int gDestroyed = 0;

// On its way out it leaves a successor in the active scene, as clean-up code sometimes does.
struct Spawner : Component {
    int generations = 0;
    void onDestroyed() override {
        ++gDestroyed;
        // Each successor gets one generation less, so the chain ends: 3, 2, 1 and 0 make four
        // destroyed spawners.
        if (generations > 0) world()->createObject("successor")->addComponent<Spawner>()->generations = generations - 1;
    }
};

TEST(SceneTest, LoadsAndUnloadsKeepTheActiveSceneAndReferencesTrue) {
    World world;
    Ref<Scene> first(&world.activeScene());
    Scene& lobby = world.loadScene("Lobby");
    EXPECT_FALSE(first) << "a single load unloads the other scenes";
    EXPECT_EQ(&world.activeScene(), &lobby);
    Scene& hud = world.loadScene("Hud", true);
    EXPECT_EQ(&world.activeScene(), &lobby) << "an additive load leaves the active scene";
    // Objects are created in the active scene, so the switch has to come before "made" is created.
    ASSERT_TRUE(world.setActiveScene(hud));
    SceneObject* made = world.createObject("made");
    EXPECT_EQ(made->scene(), &hud);
    Ref<SceneObject> madeRef(made);
    Ref<Scene> hudRef(&hud);
    EXPECT_TRUE(world.unloadScene(hud));
    EXPECT_FALSE(hudRef);
    EXPECT_FALSE(madeRef);
    EXPECT_EQ(&world.activeScene(), &lobby) << "the first scene is active again";
    EXPECT_FALSE(world.unloadScene(lobby)) << "the last scene stays";
    EXPECT_FALSE(world.unloadScene(world.keptScene()));
    // Destroying the last scene as an object doesn't get round the rule either: one scene remains.
    Object::destroy(&lobby);
    EXPECT_EQ(world.scenes().size(), 1u);
}

TEST(SceneTest, ObjectsMadeByDestroyHooksOfAnUnloadedSceneAreDestroyedToo) {
    for (bool inFrame : {false, true}) {
        SCOPED_TRACE(inFrame ? "in a frame" : "between frames");
        gDestroyed = 0;
        World world;
        world.createObject("spawner")->addComponent<Spawner>()->generations = 3;
        struct Loader : Component {
            void onUpdate() override {
                world()->loadScene("Next");
                // Uses this after loadScene has unloaded the scene the loader lives in, so the
                // component's memory has to last until its hook returns.
                destroy(this);
            }
        };
        if (inFrame) {
            world.createObject("loader")->addComponent<Loader>();
            world.runFrames(2);
        } else {
            world.loadScene("Next");
        }
        EXPECT_EQ(gDestroyed, 4) << "each successor was destroyed with its hooks";
        EXPECT_EQ(world.activeScene().name(), "Next");
        // No successor may slip into the new scene, although hooks create objects while scenes are
        // changing.
        EXPECT_TRUE(world.activeScene().roots().empty());
    }
}

TEST(SceneTest, ListenersHearLoadsAfterTheObjectsAreBuiltAndMayChangeScenes) {
    World world;
    std::vector<std::string> heard;
    int calls = 0;
    Listener<SceneLoadEvent> counter({&calls, nullptr}, [&](const SceneLoadEvent& e) {
        ++calls;
        heard.push_back(e.scene->name() + ":" + std::to_string(e.scene->rootCount()) + ":" +
                        std::to_string(static_cast<int>(e.mode)));
    });
    // This one unloads every additive scene it hears of, and stops listening after the first.
    Listener<SceneLoadEvent> unloader;
    // Assigned after its declaration because the lambda captures the variable itself, to remove
    // its own listener in the middle of a notification.
    unloader = Listener<SceneLoadEvent>({&heard, nullptr}, [&](const SceneLoadEvent& e) {
        world.removeSceneLoadedListener(unloader);
        if (e.mode == LoadSceneMode::Additive) world.unloadScene(*e.scene);
    });
    world.addSceneLoadedListener(counter);
    // Adding the same listener again must not register it twice, or each load would be heard
    // twice; one removal further down is then enough.
    world.addSceneLoadedListener(counter);
    world.addSceneLoadedListener(unloader);
    world.loadScene("Popup", true, [&](Scene& s) { world.createObject("a"); (void)s; });
    world.loadScene("Menu", false, [&](Scene&) { world.createObject("b"); world.createObject("c"); });
    // Name, root count and mode. An additive load leaves the old scene active, so "a" lands there
    // and Popup has 0 roots; Menu is already active while it is built and has 2.
    EXPECT_EQ(heard, (std::vector<std::string>{"Popup:0:1", "Menu:2:0"}));
    EXPECT_EQ(world.scenes().size(), 1u);
    world.removeSceneLoadedListener(counter);
    world.loadScene("Quiet", true);
    EXPECT_EQ(calls, 2);
}

std::string names(const std::vector<SceneObject*>& list) {
    std::string out;
    for (const SceneObject* o : list) out += o->name();
    return out;
}

TEST(SceneTest, RootsAndChildrenKeepTheirOrderThroughRemovalsFromTheMiddle) {
    World world;
    world.makeCurrent();
    std::vector<SceneObject*> made;
    for (const char* n : {"a", "b", "c", "d", "e"}) made.push_back(world.createObject(n));
    Object::destroyImmediate(made[1]);
    // Leaves a, c, e. The pointers made[1] and made[3] are dead from here on, so later steps use
    // the others.
    Object::destroyImmediate(made[3]);
    EXPECT_EQ(names(world.activeScene().roots()), "ace");
    EXPECT_EQ(made[4]->siblingIndex(), 2);
    made[4]->setSiblingIndex(0);
    EXPECT_EQ(names(world.activeScene().roots()), "eac");
    made[2]->setParent(made[0]);
    world.createObject("f");
    // Moving e to the front gave e, a, c; c then left for a, and f was appended at the end.
    EXPECT_EQ(names(world.activeScene().roots()), "eaf");
    EXPECT_EQ(world.activeScene().rootCount(), 3);
    for (const char* n : {"g", "h", "i"}) world.createObject(n, made[0]);
    Object::destroyImmediate(world.findObject("a/g"));
    world.findObject("a/i")->setParent(nullptr);
    // The children were c, g, h, i; g was destroyed, and i became a root, appended behind f.
    EXPECT_EQ(names(made[0]->children()), "ch");
    EXPECT_EQ(world.findObject("a/h")->siblingIndex(), 1);
    EXPECT_EQ(names(world.activeScene().roots()), "eafi");
}

}  // namespace
