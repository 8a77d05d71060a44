// Tween stepping: 10,000 running float tweens (with a few eases and back-and-forth loops)
// stepped per frame, against a plain loop applying the same eases to the same floats; heap
// allocations per steady frame counted by a replacement allocator.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

static std::atomic<long long> gAllocations{0};
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

constexpr int kTweens = 10000;
constexpr float kDt = 1.0f / 60.0f;
constexpr Ease kEases[] = {Ease::Linear, Ease::OutQuad, Ease::InOutCubic, Ease::OutBack};

float duration(int i) { return 0.5f + float(i % 7) * 0.25f; }

void BM_Step10kTweens(benchmark::State& state) {
    World world;
    TweenSystem tweens(world);
    std::vector<float> values(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        auto h = tweens.valueInto(&values[size_t(i)], 0.0f, float(i), duration(i));
        tweens.setEase(h, kEases[i % 4]);
        tweens.setLoops(h, -1, LoopType::Yoyo);
    }
    tweens.step(kDt, kDt);
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        tweens.step(kDt, kDt);
        allocs += gAllocations.load() - before;
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}

// The same work by hand: time per float, cycle wrap, back-and-forth, ease, lerp.
void BM_PlainEaseLoop10k(benchmark::State& state) {
    struct Item {
        float elapsed = 0, duration = 1, from = 0, to = 0;
        int cycle = 0;
        Ease ease = Ease::Linear;
    };
    std::vector<Item> items(kTweens);
    std::vector<float> values(kTweens);
    for (int i = 0; i < kTweens; ++i) items[size_t(i)] = {0, duration(i), 0, float(i), 0, kEases[i % 4]};
    for (auto _ : state) {
        for (size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            it.elapsed += kDt;
            while (it.elapsed >= it.duration) {
                it.elapsed -= it.duration;
                ++it.cycle;
            }
            float p = it.elapsed / it.duration;
            if (it.cycle & 1) p = 1.0f - p;
            values[i] = it.from + (it.to - it.from) * evaluateEase(it.ease, p);
        }
        benchmark::DoNotOptimize(values.data());
    }
}

}  // namespace

BENCHMARK(BM_Step10kTweens);
BENCHMARK(BM_PlainEaseLoop10k);

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_Step10kTweens", "BM_PlainEaseLoop10k"}}, 1.5);
}
