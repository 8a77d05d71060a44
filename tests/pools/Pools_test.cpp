// vd_System pools: first in first out, per-length arrays, scene-object copies, threads.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "host/util/ArrayGCPool.h"
#include "host/util/ObjectPool.h"
#include "host/util/SafeArrayGCPool.h"
#include "host/util/SafeObjectPool.h"
#include "host/util/SceneObjectPool.h"

using namespace vd_System;

namespace {

// Checks the pools that hand out objects, arrays and copies of scene objects, with threaded runs
// for the two Safe variants. Each pool is used the same way: Pop takes something out, or makes it
// when nothing fits, and recycle puts it back. Plain objects and arrays move in and out with their
// ownership, while scene-object pools deal in raw pointers to objects living in a World. The two
// forms of SceneObjectPool differ in what recycle and release do, and the last two tests pin those
// differences down.
struct Item {
    int value = 0;
};

TEST(ObjectPools, CountPopAndFifoReuse) {
    // The constructor fills the pool up front, so Count starts at 3 rather than 0.
    ObjectPool<Item> pool(3);
    EXPECT_EQ(pool.Count(), 3);
    auto a = pool.Pop();
    EXPECT_EQ(pool.Count(), 2);
    a->value = 9;
    // The address is noted before ownership moves away, so the object can be recognised when it
    // comes back.
    Item* raw = a.get();
    // Two untouched items are still queued, so the recycled one goes behind them and is the third
    // to come out.
    pool.recycle(std::move(a));
    auto b = pool.Pop();
    auto c = pool.Pop();
    auto d = pool.Pop();  // the recycled one comes last, unchanged
    EXPECT_EQ(d.get(), raw);
    EXPECT_EQ(d->value, 9);
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_NE(pool.Pop(), nullptr) << "an empty pool makes a new object";
}

TEST(ObjectPools, SafePoolServesManyThreads) {
    // Four threads hold at most one object each, so eight are enough and no Pop finds the pool
    // empty.
    SafeObjectPool<Item> pool(8);
    EXPECT_EQ(pool.Count(), 8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                auto x = pool.Pop();
                // No lock is needed here, because an object belongs to one thread between Pop and
                // recycle. If the pool gave the same object to two threads, increments could be
                // lost and the total could fall short of 4 * 2000 = 8000.
                ++x->value;
                pool.recycle(std::move(x));
            }
        });
    for (auto& th : threads) th.join();
    int total = 0;
    std::set<Item*> distinct;
    // Popped objects are kept alive until the end, so a freed address cannot be used again and
    // look like a duplicate.
    std::vector<std::unique_ptr<Item>> held;
    while (pool.Count() > 0) {
        held.push_back(pool.Pop());
        total += held.back()->value;
        distinct.insert(held.back().get());
    }
    EXPECT_EQ(total, 8000);
    EXPECT_EQ(distinct.size(), held.size());
}

// One body runs for both array pools, which holds them to the same rules.
template <class Pool>
void checkArrayPool() {
    Pool pool;
    auto three = pool.Pop(3);
    ASSERT_EQ(three.size(), 3u);
    three = {7, 8, 9};
    // Moving a vector keeps its buffer, so this address identifies the array after it has been
    // through the pool.
    const int* storage = three.data();
    pool.recycle(std::move(three));
    auto two = pool.Pop(2);
    EXPECT_EQ(two.size(), 2u) << "a different length makes a new array";
    auto back = pool.Pop(3);
    EXPECT_EQ(back.data(), storage) << "the length-3 array waits for Pop(3)";
    EXPECT_EQ(back, (std::vector<int>{0, 0, 0})) << "recycled arrays come back cleared";
    EXPECT_TRUE(pool.Pop(0).empty());
}

TEST(ArrayPools, PerLengthQueuesAndClearedArrays) {
    checkArrayPool<ArrayGCPool<int>>();
    checkArrayPool<SafeArrayGCPool<int>>();
}

TEST(ArrayPools, LookupOfAnUnknownLengthStoresNoQueue) {
    ArrayGCPool<int> pool;
    // The array is dropped rather than recycled, so asking for a length must not by itself leave
    // an entry in the map.
    pool.Pop(5);
    EXPECT_TRUE(pool.mPoolDic.empty());
}

TEST(ArrayPools, SafePoolUnderThreads) {
    SafeArrayGCPool<int> pool;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                // Lengths run from 1 to 4, and t shifts the cycle: at i = 0 the four threads ask
                // for 1, 2, 3 and 4. Over the run they all share the same four queues.
                auto a = pool.Pop(1 + (i + t) % 4);
                for (int& v : a) EXPECT_EQ(v, 0);
                // The fill is never zero, so an array handed out without being cleared fails the
                // check above in whichever thread gets it next.
                std::fill(a.begin(), a.end(), t + 1);
                pool.recycle(std::move(a));
            }
        });
    for (auto& th : threads) th.join();
}

struct Tile : engine::Component {
    SLOT_CLASS(Tile)
public:
    int64_t mKind = 0;
};

const engine::ClassInfo& Tile::staticClass() {
    // The static local registers the class once, on the first call.
    static const engine::ClassInfo& c =
        engine::ClassBuilder<Tile>("PoolTestTile").base<engine::Component>().field("mKind", &Tile::mKind).done();
    return c;
}

struct SceneObjectPoolTest : ::testing::Test {
    engine::World world;
    void SetUp() override { world.makeCurrent(); }
    Tile* makeTemplate(const char* name, int64_t kind) {
        auto* t = world.createObject(name)->addComponent<Tile>();
        t->mKind = kind;
        return t;
    }
};

TEST_F(SceneObjectPoolTest, TypedPoolCopiesTheTemplateAndDeactivatesOnRecycle) {
    Tile* templ = makeTemplate("tile", 4);
    SceneObjectPool<Tile> pool;
    // Init queues two copies; the template itself stays out of the queue.
    pool.Init(templ, 2);
    ASSERT_EQ(pool.mObjectPool.size(), 2u);
    Tile* first = pool.mObjectPool.front().get();
    Tile* a = pool.Pop();
    EXPECT_EQ(a, first);
    EXPECT_NE(a, templ);
    EXPECT_EQ(a->mKind, 4);
    EXPECT_TRUE(a->sceneObject()->activeSelf()) << "copies come unchanged";
    pool.recycle(a);
    EXPECT_FALSE(a->sceneObject()->activeSelf());
    // The queue now holds the second copy and then a, so these two pops empty it and a is out
    // again.
    pool.Pop();
    pool.Pop();
    Tile* made = pool.Pop();  // queue empty: a new copy
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(made->mKind, 4);

    // The Ref watches the object without owning it, so it can be asked after release whether the
    // object was destroyed.
    engine::Ref<Tile> queued = a;
    pool.recycle(a);
    pool.release();
    EXPECT_FALSE(queued.alive());
    EXPECT_NE(world.findObject("tile"), nullptr) << "scene objects stay; templates are not touched";
}

TEST_F(SceneObjectPoolTest, ManyTemplatePoolKeepsAQueuePerTemplate) {
    auto* a = makeTemplate("a", 1)->sceneObject();
    auto* b = makeTemplate("b", 2)->sceneObject();
    SceneObjectPool<> pool;
    // Free copies exist for b alone, so the Pop(a) below shows that templates do not share a
    // queue.
    pool.Init(b, 1);
    auto* copyA = pool.Pop(a);
    EXPECT_EQ(copyA->getComponent<Tile>()->mKind, 1) << "only b had free copies: a new copy of a";
    auto* copyB = pool.Pop(b);
    EXPECT_EQ(copyB->getComponent<Tile>()->mKind, 2);
    EXPECT_EQ(pool.mFreeObjectPool[b->instanceId()].copies.size(), 0u);

    // Made active first, so that a recycle which deactivated the copy, as the typed pool does,
    // would be noticed.
    copyA->setActive(true);
    pool.recycle(copyA);
    EXPECT_TRUE(copyA->activeSelf()) << "recycle leaves the active state";
    // The copy returns to the queue of the template it was made from, though recycle was not told
    // which one that is.
    EXPECT_EQ(pool.Pop(a), copyA);
    pool.recycle(copyA);

    // These cover the four kinds release has to destroy: the two templates, the free copy of a and
    // the copy of b still in use.
    engine::Ref<engine::SceneObject> ra = a, rb = b, rca = copyA, rcb = copyB;
    {
        engine::LogCapture quiet;
        pool.recycle(world.createObject("stranger"));  // not from this pool: refused with a warning
        EXPECT_TRUE(quiet.containsSubstring("did not come from this pool"));
    }
    pool.release();
    EXPECT_FALSE(ra || rb || rca || rcb) << "templates, free copies and used copies are destroyed";
    EXPECT_TRUE(pool.mFreeObjectPool.empty() && pool.mUseObjectPool.empty());
    // The earlier templates went with release, so using the pool again takes a new one.
    auto* c = makeTemplate("c", 3)->sceneObject();
    EXPECT_NE(pool.Pop(c), nullptr) << "the pool can be used again";
}

}  // namespace
