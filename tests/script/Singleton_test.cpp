// Singleton bases: find, create under the boot object or at the root, clear on destroy.
#include <gtest/gtest.h>

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "host/base/GlobalComponent.h"
#include "host/script/GlobalVariable.h"
#include "host/base/Singleton.h"
#include "host/base/SingleTonComponent.h"

namespace {

// Exercises two singleton bases: a plain object reached by reference, and a component that lives
// on a scene object of the current world. The fixture makes a new world current before each test.
// From there Service::Instance() may find or create the component, while readOnlyInstance()
// reports only what already exists, so the tests use it to look without side effects.
struct Counter : Singleton<Counter> {
    int n = 0;
};

struct Service : SingleTonComponent<Service> {
    int state = 0;
    bool sawDestroy = false;
    void onDestroyed() override {
        // The override replaces the base handler, so it has to forward the call or the base's own
        // work on destruction would be skipped.
        SingleTonComponent<Service>::onDestroyed();
        sawDestroy = true;
    }
};

// Stands in for the boot component: found by its type name.
struct FakeBoot : engine::Component {
    const char* typeName() const override { return "GameEngine"; }
};

struct SingletonTest : ::testing::Test {
    engine::World world;
    void SetUp() override { world.makeCurrent(); }
    void TearDown() override {
        // The read-only accessor is used because Instance() would create a service just to destroy
        // it. This runs while the world member is still alive.
        if (auto* s = Service::readOnlyInstance()) engine::Object::destroyImmediate(s->sceneObject());
    }
};

TEST(PlainSingleton, IsOneObjectForBothAccessors) {
    Counter::Instance().n = 3;
    EXPECT_EQ(&Counter::Instance(), &Counter::readOnlyInstance());
    EXPECT_EQ(Counter::readOnlyInstance().n, 3);
}

TEST_F(SingletonTest, ReadOnlyInstanceNeverCreates) {
    EXPECT_EQ(Service::readOnlyInstance(), nullptr);
    EXPECT_EQ(world.findObject("Service"), nullptr);
}

TEST_F(SingletonTest, CreatesATopLevelObjectNamedAfterTheTypeWithoutABootObject) {
    Service* s = Service::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sceneObject()->name(), "Service");
    EXPECT_EQ(s->sceneObject()->parent(), nullptr);
    EXPECT_EQ(Service::Instance(), s);
    EXPECT_EQ(Service::readOnlyInstance(), s);
}

TEST_F(SingletonTest, CreatesUnderTheBootObjectWhenThereIsOne) {
    auto* boot = world.createObject("Boot");
    boot->addComponent<FakeBoot>();
    Service* s = Service::Instance();
    EXPECT_EQ(s->sceneObject()->parent(), boot);
    // The registered name is used when the class has one.
    GlobalComponent* g = GlobalComponent::Instance();
    EXPECT_EQ(g->sceneObject()->name(), "GlobalComponent");
    EXPECT_EQ(g->sceneObject()->parent(), boot);
}

TEST_F(SingletonTest, FindsAnExistingActiveComponentInsteadOfCreating) {
    auto* holder = world.createObject("Holder");
    auto* existing = holder->addComponent<Service>();
    EXPECT_EQ(Service::Instance(), existing);
    // The holder has another name, so an object called "Service" could only have come from the
    // creating path.
    EXPECT_EQ(world.findObject("Service"), nullptr);
}

TEST_F(SingletonTest, DestroyClearsAndTheNextInstanceIsFresh) {
    Service* s = Service::Instance();
    s->state = 42;
    engine::Object::destroy(s->sceneObject());
    // No frame runs in between: the accessor is already null right after destroy().
    EXPECT_EQ(Service::readOnlyInstance(), nullptr);
    Service* again = Service::Instance();
    ASSERT_NE(again, nullptr);
    // The value is compared, not the address, because a new component may reuse the old memory: 42
    // must be back to 0.
    EXPECT_EQ(again->state, 0);
}

TEST(GlobalVariableValues, StartAsDocumented) {
    EXPECT_FALSE(GlobalVariable::bInitSceneViewProgressFullShow);
    EXPECT_FALSE(GlobalVariable::bMainSceneInitFinish);
    EXPECT_EQ(GlobalVariable::nFirstLoginFacebookAwardMoneyCount, 1000000);
}

}  // namespace
