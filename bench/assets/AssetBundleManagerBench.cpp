// The bundle manager's LoadAsset in bundles of 1,000 to 100,000 assets: a script's path fragment
// resolved by the first asset path (in bundle order) that contains it, looked up in shuffled
// order, next to the engine bundle's exact-path lookup and the plain scan of the names in the
// same run; and every asset of a 100,000-asset bundle loaded once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/io/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/assets/AssetBundleManager.h"
#include "host/boot/GameConfig.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipWriter.h"

namespace {

engine::World& world() {
    static engine::World w;
    return w;
}

struct Fixture {
    testsupport::TempDir dir{"slot-bench-manager"};
    std::string path;
    std::vector<std::string> fullPaths;  // as stored, in bundle order
    std::vector<std::string> fragments;  // as scripts ask: the file name only, shuffled
    std::vector<std::string> shuffledPaths;
    AssetBundleManager* manager = nullptr;
    explicit Fixture(int assets) {
        engine::Log::setEnabled(false);
        world().makeCurrent();
        testsupport::ZipEntries entries;
        for (int i = 0; i < assets; ++i) {
            fullPaths.push_back("assets/resourceabs/theme/lumora/prefab/item_" + std::to_string(i) + ".txt");
            fragments.push_back("prefab/item_" + std::to_string(i) + ".txt");
            entries.emplace_back(fullPaths.back(), "asset body " + std::to_string(i));
        }
        std::mt19937 rng(17);
        std::shuffle(fragments.begin(), fragments.end(), rng);
        shuffledPaths = fullPaths;
        std::shuffle(shuffledPaths.begin(), shuffledPaths.end(), rng);
        path = dir.file("theme_lumora");
        testsupport::writeZip(path, entries);
        GameConfig::Instance()->orUseAssetBundle = true;
        manager = AssetBundleManager::Instance();
    }
    std::shared_ptr<engine::AssetBundle> reopen() {
        manager->UnLoadBundle("lumora", true);
        auto bundle = engine::AssetBundle::loadFromFile(path);
        manager->SaveBundleToDic("lumora", bundle);
        return bundle;
    }
};

Fixture& fixture(int assets) {
    static std::map<int, std::unique_ptr<Fixture>> made;
    auto& f = made[assets];
    if (!f) f = std::make_unique<Fixture>(assets);
    return *f;
}

// First lookups: every fragment resolved and its asset inflated once, in a fresh bundle whose
// index is built by the first of them.
void BM_ManagerLoadAssetFirst(benchmark::State& state) {
    auto& f = fixture(static_cast<int>(state.range(0)));
    f.reopen();
    size_t i = 0;
    for (auto _ : state) {
        if (i == f.fragments.size()) {
            state.PauseTiming();
            f.reopen();
            i = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(f.manager->LoadAsset("lumora", f.fragments[i++]));
    }
}
BENCHMARK(BM_ManagerLoadAssetFirst)->Arg(1000)->Arg(10000)->Arg(100000);

// The same rule answered by walking the names in bundle order (no load).
void BM_ScanForFragment(benchmark::State& state) {
    auto& f = fixture(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AssetBundleManager::FindRealAssetPath(f.fullPaths, f.fragments[i]));
        if (++i == f.fragments.size()) i = 0;
    }
}
BENCHMARK(BM_ScanForFragment)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_BundleLoadAssetFirst(benchmark::State& state) {
    auto& f = fixture(static_cast<int>(state.range(0)));
    auto bundle = engine::AssetBundle::loadFromFile(f.path);
    size_t i = 0;
    for (auto _ : state) {
        if (i == f.shuffledPaths.size()) {
            state.PauseTiming();
            bundle->unload(true);
            bundle = engine::AssetBundle::loadFromFile(f.path);
            i = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(bundle->loadAsset(f.shuffledPaths[i++]));
    }
}
BENCHMARK(BM_BundleLoadAssetFirst)->Arg(1000)->Arg(100000);

// Open a 100,000-asset bundle and load every asset once by fragment, in shuffled order. The
// previous round's bundle is unloaded before the clock starts; the counters split the time
// into the open and the loads (the first of which builds the fragment index).
void BM_ManagerLoadEveryAssetOnce(benchmark::State& state) {
    auto& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.manager->UnLoadBundle("lumora", true);
        const auto start = std::chrono::steady_clock::now();
        f.manager->SaveBundleToDic("lumora", engine::AssetBundle::loadFromFile(f.path));
        const auto opened = std::chrono::steady_clock::now();
        for (const auto& k : f.fragments) benchmark::DoNotOptimize(f.manager->LoadAsset("lumora", k));
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["open_ms"] = std::chrono::duration<double, std::milli>(opened - start).count();
        state.counters["loads_ms"] = std::chrono::duration<double, std::milli>(end - opened).count();
    }
}
BENCHMARK(BM_ManagerLoadEveryAssetOnce)->Arg(100000)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// Repeated lookups: every asset already resolved and loaded.
void BM_ManagerLoadAssetRepeated(benchmark::State& state) {
    auto& f = fixture(10000);
    f.reopen();
    for (const auto& k : f.fragments) f.manager->LoadAsset("lumora", k);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.manager->LoadAsset("lumora", f.fragments[i]));
        if (++i == f.fragments.size()) i = 0;
    }
}
BENCHMARK(BM_ManagerLoadAssetRepeated);

void BM_BundleLoadAssetRepeated(benchmark::State& state) {
    auto& f = fixture(10000);
    auto bundle = engine::AssetBundle::loadFromFile(f.path);
    for (const auto& k : f.fullPaths) bundle->loadAsset(k);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bundle->loadAsset(f.shuffledPaths[i]));
        if (++i == f.shuffledPaths.size()) i = 0;
    }
}
BENCHMARK(BM_BundleLoadAssetRepeated);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_ManagerLoadAssetFirst/100000", "BM_ManagerLoadAssetFirst/1000"},
                                 {"BM_ManagerLoadAssetFirst/1000", "BM_BundleLoadAssetFirst/1000"},
                                 {"BM_ManagerLoadAssetFirst/100000", "BM_BundleLoadAssetFirst/100000"},
                                 {"BM_ScanForFragment/100000", "BM_ManagerLoadAssetFirst/100000"},
                                 {"BM_ManagerLoadAssetRepeated", "BM_BundleLoadAssetRepeated"}});
}
