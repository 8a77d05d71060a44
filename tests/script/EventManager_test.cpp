// Event tables: order, identity, the warning for an unknown event, and the cross-thread queue.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/script/EventManager.h"
#include "host/script/GlobalEventManager.h"
#include "host/script/MainThreadEventManager.h"

using engine::Listener;

namespace {

// Checks event tables that call listeners by event name, and a queued variant that delivers on the
// world's frames. A listener is identified by its function together with its target, which decides
// duplicates and removal. The plain table calls its listeners inside Brocast; the queued one only
// stores the event there and delivers it when a frame runs. Listeners of the queued variant
// therefore run on the thread that drives the world, so the tests collect results without a lock.
struct Recorder {
    std::vector<std::string> calls;
    // The cast throws unless the payload is exactly a std::string, which is why the tests pass
    // std::string("x") and not a bare literal.
    void a(const std::any& o) { calls.push_back("a:" + std::any_cast<std::string>(o)); }
    void b(const std::any& o) { calls.push_back("b:" + std::any_cast<std::string>(o)); }
};

using L = Listener<std::any>;

TEST(EventManager, CallsListenersInOrderAndKeepsOneCopyOfEach) {
    EventManager<> m;
    Recorder r;
    m.AddListener("spin", L::member<&Recorder::a>(&r));
    m.AddListener("spin", L::member<&Recorder::b>(&r));
    m.AddListener("spin", L::member<&Recorder::a>(&r));  // same function on the same target
    EXPECT_TRUE(m.orContainListenFunc("spin", L::member<&Recorder::a>(&r)));
    Recorder other;
    EXPECT_FALSE(m.orContainListenFunc("spin", L::member<&Recorder::a>(&other)));
    m.Brocast("spin", std::string("x"));
    // The repeated add neither calls a twice nor moves it behind b.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"a:x", "b:x"}));
}

// What counts is whether the table has an entry for the event, not whether anyone listens: an
// entry whose last listener was removed stays silent.
TEST(EventManager, WarnsOnlyForEventsWithoutAnEntry) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the manager and
        // the recorder come in as arguments.
        void (*prepare)(EventManager<>&, Recorder&);
        bool warns;
    };
    const Case cases[] = {
        {"never added", [](EventManager<>&, Recorder&) {}, true},
        {"entry removed with none",
         [](EventManager<>& m, Recorder& r) {
             m.AddListener("e", L::member<&Recorder::a>(&r));
             m.RemoveListener("e");
         },
         true},
        {"cleared",
         [](EventManager<>& m, Recorder& r) {
             m.AddListener("e", L::member<&Recorder::a>(&r));
             m.Clear();
         },
         true},
        {"only listener removed by function",
         [](EventManager<>& m, Recorder& r) {
             m.AddListener("e", L::member<&Recorder::a>(&r));
             // Removing by function empties the entry but keeps it, unlike removing by event name
             // above.
             m.RemoveListener("e", L::member<&Recorder::a>(&r));
         },
         false},
        {"unknown listener removed",
         [](EventManager<>& m, Recorder& r) {
             m.AddListener("e", L::member<&Recorder::a>(&r));
             // Neither removal matches anything: b was never added to "e", and "other" has no
             // entry. The listener a must survive both.
             m.RemoveListener("e", L::member<&Recorder::b>(&r));
             m.RemoveListener("other", L::member<&Recorder::b>(&r));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventManager<> m;
        Recorder r;
        c.prepare(m, r);
        // Starts after the preparation, so only lines logged by Brocast are counted.
        engine::LogCapture capture;
        m.Brocast("e", std::string("v"));
        if (c.warns) {
            // Stops the test on a wrong count, since the next lines index the first entry.
            ASSERT_EQ(capture.lines().size(), 1u);
            EXPECT_EQ(capture.lines()[0].text, "EventManager Warning:  Brocast is Empty: e");
            EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Warning);
        } else {
            EXPECT_TRUE(capture.lines().empty());
        }
        // Only the last case still has a listener when the event is sent, so only there may the
        // recorder hold a call.
        EXPECT_TRUE(r.calls.empty() || std::string(c.name) == "unknown listener removed");
    }
}

TEST(EventManager, ListenersAddedDuringABroadcastWaitForTheNextOne) {
    EventManager<int> m;
    std::vector<int> seen;
    struct Adder {
        EventManager<int>* m;
        std::vector<int>* seen;
        void late(const int& v) { seen->push_back(100 + v); }
        void first(const int& v) {
            seen->push_back(v);
            // Both changes hit the listener list while the manager is walking it. The first
            // broadcast must still finish with the listeners it started with.
            m->AddListener("e", Listener<int>::member<&Adder::late>(this));
            m->RemoveListener("e", Listener<int>::member<&Adder::first>(this));
        }
    } adder{&m, &seen};
    m.AddListener("e", Listener<int>::member<&Adder::first>(&adder));
    m.Brocast("e", 1);
    m.Brocast("e", 2);
    // Had the new listener run at once, 101 would follow the 1; had the old one stayed, a 2 would
    // appear before 102.
    EXPECT_EQ(seen, (std::vector<int>{1, 102}));
}

TEST(EventManager, GlobalManagerIsOneSharedTable) {
    Recorder r;
    GlobalEventManager::Instance().AddListener("g", L::member<&Recorder::a>(&r));
    EXPECT_EQ(&GlobalEventManager::Instance(), &GlobalEventManager::readOnlyInstance());
    GlobalEventManager::readOnlyInstance().Brocast("g", std::string("1"));
    // The shared table outlives this test, while its listener points at a local recorder. Without
    // the clear, a later broadcast of "g" would call into a dead object.
    GlobalEventManager::Instance().Clear();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"a:1"}));
}

// The manager is a component owned by the world, so its queue is drained by the world's frames and
// the raw pointer is valid as long as the fixture.
struct MainThreadTest : ::testing::Test {
    engine::World world;
    MainThreadEventManager* mgr = nullptr;
    void SetUp() override {
        world.makeCurrent();
        mgr = world.createObject("events")->addComponent<MainThreadEventManager>();
    }
};

TEST_F(MainThreadTest, WorkerEventsArriveOnTheNextFrameInQueueOrder) {
    std::vector<int> got;
    // Starts as the id of no thread, so the final comparison also fails if the listener never ran.
    std::thread::id deliveredOn;
    struct Sink {
        std::vector<int>* got;
        std::thread::id* on;
        void take(const std::any& o) {
            got->push_back(std::any_cast<int>(o));
            *on = std::this_thread::get_id();
        }
    } sink{&got, &deliveredOn};
    mgr->AddListener("n", L::member<&Sink::take>(&sink));
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) mgr->Brocast("n", i);
    });
    // Joining first means all 100 events are queued before the frame, and nothing else touches the
    // queue while it drains.
    worker.join();
    EXPECT_TRUE(got.empty()) << "Brocast never calls a listener";
    world.runFrame();
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got[i], i);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

TEST_F(MainThreadTest, ManyPostingThreadsKeepEachThreadsOrder) {
    std::vector<std::pair<int, int>> got;
    struct Sink {
        std::vector<std::pair<int, int>>* got;
        void take(const std::any& o) { got->push_back(std::any_cast<std::pair<int, int>>(o)); }
    } sink{&got};
    mgr->AddListener("p", L::member<&Sink::take>(&sink));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            // Each value carries its thread's number and a running index, so the order can be
            // checked per thread after the four streams have mixed.
            for (int i = 0; i < 500; ++i) mgr->Brocast("p", std::make_pair(t, i));
        });
    // How much each of these frames delivers is a matter of timing, so nothing is checked until
    // the threads have ended.
    for (int f = 0; f < 5; ++f) world.runFrame();  // drains race with the posters
    for (auto& th : threads) th.join();
    // Delivers whatever was posted after the last racing frame. Only now must the total be 4 * 500
    // = 2000.
    world.runFrame();
    ASSERT_EQ(got.size(), 2000u);
    int next[4] = {0, 0, 0, 0};
    // Threads may interleave freely, but each one's indices must come as 0, 1, 2 and so on.
    // Together with the total this rules out lost and repeated events.
    for (auto [t, i] : got) EXPECT_EQ(i, next[t]++);
}

TEST_F(MainThreadTest, EventsBroadcastByAListenerArriveInTheSameDrainAfterQueuedOnes) {
    std::vector<std::string> got;
    struct Relay {
        MainThreadEventManager* mgr;
        std::vector<std::string>* got;
        void take(const std::any& o) {
            auto s = std::any_cast<std::string>(o);
            got->push_back(s);
            // Posts from inside a delivery, so the manager must accept new events while it drains.
            // Only "first" is answered; answering "echo" too would keep the drain going forever.
            if (s == "first") mgr->Brocast("e", std::string("echo"));
        }
    } relay{mgr, &got};
    mgr->AddListener("e", L::member<&Relay::take>(&relay));
    mgr->Brocast("e", std::string("first"));
    mgr->Brocast("e", std::string("second"));
    world.runFrame();
    // "echo" comes last because it joins the queue behind "second", which was already waiting.
    // Direct delivery would have put it in the middle.
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second", "echo"}));
    EXPECT_EQ(mgr->queuedCount(), 0u);
}

TEST_F(MainThreadTest, InactiveManagerKeepsItsQueue) {
    int n = 0;
    struct Count {
        int* n;
        void take(const std::any&) { ++*n; }
    } count{&n};
    mgr->AddListener("e", L::member<&Count::take>(&count));
    mgr->sceneObject()->setActive(false);
    // An inactive manager still accepts events. This one has no payload, which is fine for a
    // listener that ignores its argument.
    mgr->Brocast("e");
    world.runFrames(3);
    EXPECT_EQ(n, 0);
    mgr->sceneObject()->setActive(true);
    world.runFrame();
    // The event waited through three frames and is delivered exactly once after reactivation.
    EXPECT_EQ(n, 1);
}

}  // namespace
