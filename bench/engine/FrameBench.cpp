// Frame benchmarks: the per-frame hook of 10,000 components against a plain loop of virtual
// calls over the same objects; heap allocations per steady frame (counted by a replacement
// allocator); the main-thread event queue fed by four posting threads; and 1M root objects
// made one by one against the same number of children of one object.
#include <benchmark/benchmark.h>

#include <any>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "host/script/MainThreadEventManager.h"

#include "bench/common/AllocationCounter.h"

namespace {

constexpr int kComponents = 10000;

struct Spinner : engine::Component {
    float angle = 0;
    void onUpdate() override { angle += 0.5f; }
};

// An idle component costs nothing per frame; half the objects also carry one.
struct Idle : engine::Component {};

struct Scene {
    engine::World world;
    std::vector<engine::Component*> spinners;
    Scene() {
        world.makeCurrent();
        for (int i = 0; i < kComponents; ++i) {
            auto* o = world.createObject("o");
            spinners.push_back(o->addComponent<Spinner>());
            if (i % 2) o->addComponent<Idle>();
        }
        world.runFrames(3);  // past first frames and list growth
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_FrameOf10kUpdateHooks(benchmark::State& state) {
    auto& s = scene();
    for (auto _ : state) s.world.runFrame();
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_FrameOf10kUpdateHooks);

void BM_PlainVirtualLoop10k(benchmark::State& state) {
    auto& s = scene();
    for (auto _ : state) {
        for (engine::Component* c : s.spinners) c->onUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainVirtualLoop10k);

void BM_AllocationsPerSteadyFrame(benchmark::State& state) {
    auto& s = scene();
    long long before = 0, total = 0;
    for (auto _ : state) {
        before = gAllocations.load();
        s.world.runFrame();
        total += gAllocations.load() - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AllocationsPerSteadyFrame);

// Four threads post as fast as they can while the frame loop drains.
void BM_MainThreadQueue4Posters(benchmark::State& state) {
    engine::World world;
    world.makeCurrent();
    auto* mgr = world.createObject("events")->addComponent<MainThreadEventManager>();
    long long delivered = 0;
    struct Sink {
        long long* n;
        void take(const std::any&) { ++*n; }
    } sink{&delivered};
    mgr->AddListener("e", engine::Listener<std::any>::member<&Sink::take>(&sink));
    world.runFrame();
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            int i = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                mgr->Brocast("e", i++);
                if ((i & 63) == 0) std::this_thread::yield();
            }
        });
    double drainSeconds = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a frame's worth of posting
        auto t0 = std::chrono::steady_clock::now();
        mgr->Drain();
        drainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    stop = true;
    for (auto& p : posters) p.join();
    state.counters["events_per_s"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
    state.counters["drain_ns_per_event"] = delivered ? drainSeconds * 1e9 / static_cast<double>(delivered) : 0;
}
BENCHMARK(BM_MainThreadQueue4Posters)->UseRealTime()->Iterations(200);

// Each new object is added to its scene's root list (or its parent's child list): both must
// cost the same constant time per object.
constexpr int kManyObjects = 1000000;
void createObjects(benchmark::State& state, bool asChildren) {
    {  // untimed: the first pass of the run pays for fresh pages, whichever case comes first
        engine::World warm;
        warm.makeCurrent();
        for (int i = 0; i < kManyObjects; ++i) warm.createObject("o");
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        world->makeCurrent();
        engine::SceneObject* parent = asChildren ? world->createObject("parent") : nullptr;
        state.ResumeTiming();
        for (int i = 0; i < kManyObjects; ++i) world->createObject("o", parent);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kManyObjects);
}
void BM_Create1MRootObjects(benchmark::State& state) { createObjects(state, false); }
void BM_Create1MChildObjects(benchmark::State& state) { createObjects(state, true); }
BENCHMARK(BM_Create1MRootObjects)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Create1MChildObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_FrameOf10kUpdateHooks", "BM_PlainVirtualLoop10k"}, {"BM_Create1MRootObjects", "BM_Create1MChildObjects"}}, 1.5);
}
