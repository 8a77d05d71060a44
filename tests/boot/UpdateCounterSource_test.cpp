// The terminal progress's counters: read from the update manager without a walk of the world
// per frame; a search runs only when a component was added or the manager found went away.
#include <gtest/gtest.h>

#include "app/UpdateCounterSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "host/boot/launch/InitSceneHotUpdateManager.h"

namespace {

TEST(UpdateCounterSource, SearchesOnlyWhenSomethingNewCouldBeTheManager) {
    engine::World world(std::make_unique<engine::FixedStepClock>(0.1));
    world.makeCurrent();
    for (int i = 0; i < 50; ++i) world.createObject("card");
    UpdateCounterSource source(world);
    EXPECT_EQ(source.read(), UpdateCounters{});
    EXPECT_EQ(source.read(), UpdateCounters{});
    EXPECT_EQ(source.searches(), 1u);  // the miss stands while no component joins

    engine::SceneObject* boot = world.createObject("boot");  // its transform is a new component
    boot->setActive(false);
    auto* m = boot->addComponent<InitSceneHotUpdateManager>();  // inactive: still found
    m->fProgress = 0.5f;
    m->nDownloadedSize = 100;
    m->nSumDownloadedSize = 400;
    m->nDownloadUpdateCount = 1;
    m->nSumDownloadUpdateCount = 4;
    const UpdateCounters c = source.read();
    EXPECT_EQ(c.progress, 0.5f);
    EXPECT_EQ(c.downloaded, 100);
    EXPECT_EQ(c.total, 400);
    EXPECT_EQ(c.done, 1);
    EXPECT_EQ(c.count, 4);
    EXPECT_EQ(source.searches(), 2u);
    m->nDownloadUpdateCount = 2;
    world.createObject("more");
    EXPECT_EQ(source.read().done, 2);
    EXPECT_EQ(source.searches(), 2u);  // found: read straight from it

    engine::Object::destroyImmediate(boot);
    EXPECT_EQ(source.read(), UpdateCounters{});
    EXPECT_EQ(source.read(), UpdateCounters{});
    EXPECT_EQ(source.searches(), 3u);
}

}  // namespace
