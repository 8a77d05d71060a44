// Scenario benchmark of the ads event bridge: 4 threads post callbacks as fast as they can for
// one second while the frame loop runs at 30 frames per second and drains; reports events per
// second delivered and the drain's cost per event, beside the general main-thread queue measured
// the same way in the same run (runs alternate; the median of each is compared).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/ads/AdsMainThreadEventManager.h"
#include "host/script/MainThreadEventManager.h"

namespace {

using Clock = std::chrono::steady_clock;
// Measures two event queues under the same load and prints their medians and ratios. runBridge and
// runMainThreadQueue each build a fresh world with one listener that counts, then hand scenario()
// a way to post and a way to read the count. scenario() runs the posting threads against a paced
// frame loop and drains what is left. main() repeats the pair and compares.
constexpr const char* kEvent = "MainThread_HandleUserEarnedReward";

struct Result {
    double eventsPerSecond = 0;
    // Total time spent inside runFrame divided by the events delivered, so the fixed cost of a
    // frame is part of it.
    double nsPerEvent = 0;
    uint64_t delivered = 0;
};

struct BridgeCounter : AdsEventTarget {
    // A plain integer: delivery and the reads through count() have to stay on the same thread.
    uint64_t n = 0;
    void MainThread_HandleUserEarnedReward(const EventObject&) { ++n; }
    const HandlerTable& adsHandlers() const override {
        // Built on the first call and shared by all instances. The key must equal the name given
        // to AddListener and to the posts, which is why all of them use kEvent.
        static const HandlerTable t{
            "BridgeCounter",
            {{kEvent, &AdsEventTarget::handler<BridgeCounter, &BridgeCounter::MainThread_HandleUserEarnedReward>}}};
        return t;
    }
};

struct QueueCounter {
    uint64_t n = 0;
    void On(const EventObject&) { ++n; }
};

// post(i) posts one event; count() is what the listener received so far.
template <class Post, class Count>
Result scenario(engine::World& world, Post post, Count count, int threads, double seconds) {
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> posted{0};
    std::vector<std::thread> posters;
    const auto start = Clock::now();
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([&] {
            // Each thread counts locally and adds its sum once at the end, so the posting loop
            // does not contend for a shared counter.
            uint64_t mine = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                post();
                ++mine;
            }
            posted += mine;
        });
    double drainNs = 0;
    auto next = start;
    const auto frame = std::chrono::microseconds(1000000 / 30);
    auto runFrame = [&] {
        const auto a = Clock::now();
        world.runFrame();
        // Only runFrame is timed; the sleep between frames stays out of the cost.
        drainNs += std::chrono::duration<double, std::nano>(Clock::now() - a).count();
    };
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        runFrame();
        // Deadlines advance by a fixed 33333 microseconds. After an overlong frame the sleeps
        // shrink or vanish until the schedule is caught up.
        next += frame;
        std::this_thread::sleep_until(next);
    }
    stop = true;
    // `posted` is complete only after the joins, because each thread adds its sum on leaving. The
    // drain loop below compares against it, so every posted event has to reach the listener or the
    // loop does not end.
    for (auto& p : posters) p.join();
    while (count() < posted.load()) runFrame();  // what is left goes out in the next frames
    // Includes the final drain: 5 million events posted in 1 s and drained in another 0.25 s count
    // as 4 million per second.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    Result r;
    r.delivered = count();
    r.eventsPerSecond = static_cast<double>(r.delivered) / elapsed;
    // The lower bound of 1 avoids a division by zero when nothing was delivered.
    r.nsPerEvent = drainNs / static_cast<double>(std::max<uint64_t>(r.delivered, 1));
    return r;
}

Result runBridge(int threads, double seconds) {
    engine::World world;
    world.makeCurrent();
    auto* bridge = world.createObject("bridge")->addComponent<AdsMainThreadEventManager>();
    bridge->Init();
    BridgeCounter counter;
    bridge->AddListener(kEvent, &counter);
    std::shared_ptr<AdsEventQueue> queue = bridge->queue();  // what library callbacks hold
    // Built once outside the posting loop, as in the other run, so both sides pay per post only
    // for the event object and the queue.
    const std::string name = kEvent;
    return scenario(
        world, [&] { queue->Brocast(name, EventObject(std::string("RewardedAds"))); }, [&] { return counter.n; },
        threads, seconds);
}

Result runMainThreadQueue(int threads, double seconds) {
    engine::World world;
    world.makeCurrent();
    auto* manager = world.createObject("queue")->addComponent<MainThreadEventManager>();
    QueueCounter counter;
    // The listener is bound to a local counter by address. That holds because scenario() joins its
    // threads and finishes draining before this function returns.
    manager->AddListener(kEvent, MainThreadEventManager::Listener::member<&QueueCounter::On>(&counter));
    const std::string name = kEvent;
    return scenario(
        world, [&] { manager->Brocast(name, EventObject(std::string("RewardedAds"))); }, [&] { return counter.n; },
        threads, seconds);
}

double median(std::vector<double> v) {
    // Sorts its own copy, so the caller's order is kept. For an even count the upper middle value
    // is taken: index 2 of 4. The list must not be empty, which main() ensures with at least one
    // run.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 1.0;
    engine::Log::setEnabled(false);
    std::vector<double> bRate, bCost, qRate, qCost;
    for (int i = 0; i < reps; ++i) {
        // Alternate so both see the same machine load.
        Result q = runMainThreadQueue(4, seconds);
        Result b = runBridge(4, seconds);
        std::printf("run %d: bridge %.2f M events/s, %.1f ns/event | main-thread queue %.2f M events/s, %.1f ns/event\n",
                    i + 1, b.eventsPerSecond / 1e6, b.nsPerEvent, q.eventsPerSecond / 1e6, q.nsPerEvent);
        bRate.push_back(b.eventsPerSecond);
        bCost.push_back(b.nsPerEvent);
        qRate.push_back(q.eventsPerSecond);
        qCost.push_back(q.nsPerEvent);
    }
    // Each median is taken on its own, so the four values can come from different runs.
    const double br = median(bRate), bc = median(bCost), qr = median(qRate), qc = median(qCost);
    std::printf("\nmedians of %d runs, 4 posting threads, %.1f s, frame loop at 30 fps:\n", reps, seconds);
    std::printf("  ads bridge         %6.2f M events/s delivered, drain %6.1f ns per event\n", br / 1e6, bc);
    std::printf("  main-thread queue  %6.2f M events/s delivered, drain %6.1f ns per event\n", qr / 1e6, qc);
    // A throughput ratio above 1 and a cost ratio below 1 favour the bridge.
    std::printf("ratios (bridge / main-thread queue, same run): throughput %.3fx, drain cost %.3fx\n", br / qr, bc / qc);
    return 0;
}
