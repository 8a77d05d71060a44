// The ads event bridge: delivery on the frame loop in each poster's order, listener tables,
// the missing-handler line, double registration, and listeners that go away.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/ads/AdsEventName.h"
#include "host/ads/AdsLuaEventManager.h"
#include "host/ads/AdsMainThreadEventManager.h"

namespace {

// Drives the ads event bridge as its users do: listeners register under an event name, events are
// posted by name from the test thread or from workers, and running a world frame delivers them.
// The tests then compare what the listeners recorded with what was posted. The bridge is one
// instance shared by all the tests, so the fixture makes its world current and calls Init first,
// which drops listeners and events left by an earlier test. Probe is the usual listener: its table
// maps "Ping" to a method that records the payload text and the delivering thread.
struct Probe : AdsEventTarget {
    std::vector<std::string> got;
    std::thread::id thread;
    std::function<void(const EventObject&)> also;
    void Ping(const EventObject& o) {
        got.push_back(AdsPayloadText(o));
        thread = std::this_thread::get_id();
        if (also) also(o);
    }
    const HandlerTable& adsHandlers() const override {
        static const HandlerTable t{"BridgeTest.Probe", {{"Ping", &AdsEventTarget::handler<Probe, &Probe::Ping>}}};
        return t;
    }
};

class BridgeTest : public ::testing::Test {
protected:
    // The world is made current before the bridge is initialised, and the bridge is fetched as a
    // shared instance that the fixture does not own.
    void SetUp() override {
        world.makeCurrent();
        bridge = AdsMainThreadEventManager::Instance();
        bridge->Init();
    }
    // The callbacks capture a test's local vectors by reference, so they are unset here before the
    // shared manager could call into a finished test.
    void TearDown() override {
        AdsLuaEventManager::Instance().SetLuaOnReceivedRewardEvent({});
        AdsLuaEventManager::Instance().SetLuaOnAdLoadedEvent({});
    }
    engine::World world;
    AdsMainThreadEventManager* bridge = nullptr;
};

// Four threads post 2000 numbered events while the main thread keeps draining. Reception is kept
// per poster, because order is promised within one thread and not between threads.
TEST_F(BridgeTest, EventsFromManyThreadsArriveOnTheFrameLoopInEachThreadsOrderOnce) {
    constexpr int kThreads = 4, kPerThread = 2000;
    struct Counter : AdsEventTarget {
        std::vector<std::vector<int>> seen = std::vector<std::vector<int>>(kThreads);
        // Set when counter is built on the test thread, the same one that later calls runFrame, so
        // it stands for the frame loop.
        std::thread::id frameThread = std::this_thread::get_id();
        bool offThread = false;
        void Ping(const EventObject& o) {
            // any_cast throws unless the stored type matches exactly, which is why the posters
            // build a std::pair<int, int> explicitly.
            auto [t, n] = std::any_cast<std::pair<int, int>>(o);
            seen[t].push_back(n);
            // The flag is sticky: one delivery on a wrong thread keeps it true to the end of the
            // test.
            offThread |= std::this_thread::get_id() != frameThread;
        }
        const HandlerTable& adsHandlers() const override {
            static const HandlerTable tb{"Counter", {{"Ping", &AdsEventTarget::handler<Counter, &Counter::Ping>}}};
            return tb;
        }
    } counter;
    bridge->AddListener("Ping", &counter);
    std::shared_ptr<AdsEventQueue> queue = bridge->queue();
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int n = 0; n < kPerThread; ++n) {
                // Odd numbers go through the queue handle and even ones through the bridge: 0
                // bridge, 1 queue, 2 bridge. The later order check therefore proves that both ways
                // of posting share one order.
                if (n % 2) queue->Brocast("Ping", EventObject(std::pair<int, int>(t, n)));
                else bridge->Brocast("Ping", EventObject(std::pair<int, int>(t, n)));
            }
            finished++;
        });
    while (finished.load() < kThreads) world.runFrame();  // drains while the posters run
    for (auto& p : posters) p.join();
    // The last posts may land after the final drain of the loop but before its check of finished,
    // so one more frame collects them.
    world.runFrame();
    EXPECT_FALSE(counter.offThread);
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        // The size is asserted before indexing. A lost event gives 1999 and a duplicate 2001, so
        // the exact count covers "once".
        ASSERT_EQ(counter.seen[t].size(), static_cast<size_t>(kPerThread));
        for (int n = 0; n < kPerThread; ++n) ASSERT_EQ(counter.seen[t][n], n);
    }
}

// join makes sure both posts are complete before the first check, so an empty record means that
// posting queues the event and does not call the listener directly.
TEST_F(BridgeTest, AWorkerEventWaitsForTheNextFrameAndKeepsPostingOrder) {
    Probe p;
    bridge->AddListener("Ping", &p);
    std::thread([&] {
        bridge->Brocast("Ping", EventObject(std::string("first")));
        bridge->Brocast("Ping", EventObject(std::string("second")));
    }).join();
    EXPECT_TRUE(p.got.empty());
    world.runFrame();
    EXPECT_EQ(p.got, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(p.thread, std::this_thread::get_id());
}

TEST_F(BridgeTest, RegistrationsAndRemovals) {
    struct Case {
        const char* name;
        std::function<void(AdsMainThreadEventManager&, Probe&, Probe&)> change;
        std::vector<std::string> a, b;
    };
    // Both probes start with one registration, and a and b hold what one "x" must then produce. A
    // second AddListener for the first probe gives {"x", "x"} for it and still {"x"} for the
    // other. A null target removes the listeners of that name and leaves other names alone.
    const std::vector<Case> cases = {
        {"twice gets it twice", [](auto& m, Probe& a, Probe&) { m.AddListener("Ping", &a); }, {"x", "x"}, {"x"}},
        {"remove one registration", [](auto& m, Probe& a, Probe&) { m.RemoveListener("Ping", &a); }, {}, {"x"}},
        {"remove all of a name", [](auto& m, Probe&, Probe&) { m.RemoveListener("Ping", nullptr); }, {}, {}},
        {"clear", [](auto& m, Probe&, Probe&) { m.Clear(); }, {}, {}},
        {"other name untouched", [](auto& m, Probe&, Probe&) { m.RemoveListener("Pong", nullptr); }, {"x"}, {"x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the registrations of the previous case; its probes have already gone out of
        // scope.
        bridge->Init();
        Probe a, b;
        bridge->AddListener("Ping", &a);
        bridge->AddListener("Ping", &b);
        c.change(*bridge, a, b);
        bridge->Brocast("Ping", EventObject(std::string("x")));
        world.runFrame();
        EXPECT_EQ(a.got, c.a);
        EXPECT_EQ(b.got, c.b);
    }
}

// Probe has no "Pong" in its table. Registering logs the line once and dispatching logs it again,
// which makes two. "NobodyListens" adds nothing, so the whole capture is also two lines.
TEST_F(BridgeTest, AMissingHandlerIsLoggedAtRegistrationAndAtDispatch) {
    engine::LogCapture log;
    Probe p;
    bridge->AddListener("Pong", &p);
    EXPECT_EQ(log.count("BridgeTest.Probe 不存在方法: Pong"), 1u);
    bridge->Brocast("Pong");
    bridge->Brocast("NobodyListens");
    world.runFrame();
    EXPECT_EQ(log.count("BridgeTest.Probe 不存在方法: Pong"), 2u);
    EXPECT_EQ(log.lines().size(), 2u);  // an event without listeners is dropped silently
}

// Dispatching "first" makes the first probe register the second and post "echo". The second misses
// "first" because that dispatch had already begun, yet "echo" is drained in the same frame and
// reaches both.
TEST_F(BridgeTest, HandlersMayPostAndRegisterDuringTheDrain) {
    Probe a, b;
    a.also = [&](const EventObject& o) {
        // Without this guard "echo" would post another "echo" from inside the drain, and so on
        // without end.
        if (AdsPayloadText(o) != "first") return;
        bridge->AddListener("Ping", &b);  // joins later dispatches, not this one
        bridge->Brocast("Ping", EventObject(std::string("echo")));
    };
    bridge->AddListener("Ping", &a);
    bridge->Brocast("Ping", EventObject(std::string("first")));
    world.runFrame();
    EXPECT_EQ(a.got, (std::vector<std::string>{"first", "echo"}));
    EXPECT_EQ(b.got, (std::vector<std::string>{"echo"}));
}

// The throwing probe is registered first, so the exception stops "bad" before it reaches the
// second one. That delivery is lost and not repeated, while "later" stays queued for the second
// frame.
TEST_F(BridgeTest, AThrowingHandlerEndsTheDrainAndTheRestWaitsForTheNextFrame) {
    engine::LogCapture log;
    Probe a, b;
    a.also = [](const EventObject& o) {
        if (AdsPayloadText(o) == "bad") throw std::runtime_error("boom");
    };
    bridge->AddListener("Ping", &a);
    bridge->AddListener("Ping", &b);
    bridge->Brocast("Ping", EventObject(std::string("bad")));
    bridge->Brocast("Ping", EventObject(std::string("later")));
    world.runFrame();
    EXPECT_TRUE(b.got.empty());
    EXPECT_TRUE(log.containsSubstring("boom"));
    world.runFrame();
    EXPECT_EQ(b.got, (std::vector<std::string>{"later"}));
}

// The destroyed probe is registered ahead of the survivor, so the test also shows that skipping it
// does not end the dispatch.
TEST_F(BridgeTest, AListenerDestroyedWithoutUnregisteringIsSkipped) {
    Probe survivor;
    {
        Probe gone;
        bridge->AddListener("Ping", &gone);
        bridge->AddListener("Ping", &survivor);
    }
    bridge->Brocast("Ping", EventObject(std::string("x")));
    world.runFrame();
    EXPECT_EQ(survivor.got, (std::vector<std::string>{"x"}));
}

TEST_F(BridgeTest, ScriptListenerRegisteredTwiceHearsEveryRewardTwiceAndUnsetCallbacksDrop) {
    std::vector<std::string> rewards, banners;
    AdsLuaEventManager& lua = AdsLuaEventManager::Instance();
    lua.Init();
    bridge->Brocast(AdsEventName::MainThread_HandleUserEarnedReward, EventObject(std::string("RewardedAds")));
    world.runFrame();  // no callbacks set: dropped without error
    lua.SetLuaOnReceivedRewardEvent([&](const std::string& s) { rewards.push_back(s); });
    lua.SetLuaOnAdLoadedEvent([&](const std::string& s) { banners.push_back(s); });
    bridge->Brocast(AdsEventName::MainThread_HandleUserEarnedReward, EventObject(std::string("RewardedAds")));
    world.runFrame();
    EXPECT_EQ(rewards, (std::vector<std::string>{"RewardedAds"}));
    // Adds a second registration beside the first, as Init on the bridge would have been needed to
    // drop it. The next reward is heard twice, giving 1 + 2 = 3 entries in all, and the banner
    // event twice.
    lua.Init();  // again, without a bridge Init in between
    bridge->Brocast(AdsEventName::MainThread_HandleUserEarnedReward, EventObject(std::string("RewardedInterstitialAds")));
    bridge->Brocast(AdsEventName::MainThread_HandleOnAdLoaded, EventObject(std::string("BannerAds")));
    world.runFrame();
    EXPECT_EQ(rewards, (std::vector<std::string>{"RewardedAds", "RewardedInterstitialAds", "RewardedInterstitialAds"}));
    EXPECT_EQ(banners, (std::vector<std::string>{"BannerAds", "BannerAds"}));
}

TEST_F(BridgeTest, InitDropsPendingEventsAndListeners) {
    Probe p;
    bridge->AddListener("Ping", &p);
    // The handle is taken before Init to stand for a worker callback that outlives the reset.
    auto oldQueue = bridge->queue();
    bridge->Brocast("Ping", EventObject(std::string("x")));
    bridge->Init();
    oldQueue->Brocast("Ping", EventObject(std::string("late")));  // a callback holding the old handle
    // Registered again after the reset, so an event surviving on either queue would show up in
    // p.got.
    bridge->AddListener("Ping", &p);
    world.runFrame();
    EXPECT_TRUE(p.got.empty());
}

}  // namespace
