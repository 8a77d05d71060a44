// The bundle manager's LoadAsset in a bundle of 10,000 assets: a script's path fragment resolved
// by the first asset path (in bundle order) that contains it, first and repeated lookups, next to
// the engine bundle's exact-path lookup of the same assets in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/io/AssetBundle.h"
#include "engine/core/LogConsole.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/assets/AssetBundleManager.h"
#include "host/boot/GameConfig.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipWriter.h"

namespace {

constexpr int kAssets = 10000;

struct Fixture {
    testsupport::TempDir dir{"slot-bench-manager"};
    std::string path;
    std::vector<std::string> fullPaths;  // as stored
    std::vector<std::string> fragments;  // as scripts ask: the file name only
    engine::World world;
    AssetBundleManager* manager = nullptr;
    Fixture() {
        engine::registerEngineIoClasses();
        engine::Log::setEnabled(false);
        world.makeCurrent();
        testsupport::ZipEntries entries;
        for (int i = 0; i < kAssets; ++i) {
            fullPaths.push_back("assets/resourceabs/theme/lumora/prefab/item_" + std::to_string(i) + ".txt");
            fragments.push_back("prefab/item_" + std::to_string(i) + ".txt");
            entries.emplace_back(fullPaths.back(), "asset body " + std::to_string(i));
        }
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

Fixture& fixture() {
    static Fixture f;
    return f;
}

// First lookups: every fragment resolved and its asset inflated once, in a fresh bundle.
void BM_ManagerLoadAssetFirst(benchmark::State& state) {
    auto& f = fixture();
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
BENCHMARK(BM_ManagerLoadAssetFirst);

void BM_BundleLoadAssetFirst(benchmark::State& state) {
    auto& f = fixture();
    auto bundle = engine::AssetBundle::loadFromFile(f.path);
    size_t i = 0;
    for (auto _ : state) {
        if (i == f.fullPaths.size()) {
            state.PauseTiming();
            bundle->unload(true);
            bundle = engine::AssetBundle::loadFromFile(f.path);
            i = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(bundle->loadAsset(f.fullPaths[i++]));
    }
}
BENCHMARK(BM_BundleLoadAssetFirst);

// Repeated lookups: every asset already resolved and loaded.
void BM_ManagerLoadAssetRepeated(benchmark::State& state) {
    auto& f = fixture();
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
    auto& f = fixture();
    auto bundle = engine::AssetBundle::loadFromFile(f.path);
    for (const auto& k : f.fullPaths) bundle->loadAsset(k);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bundle->loadAsset(f.fullPaths[i]));
        if (++i == f.fullPaths.size()) i = 0;
    }
}
BENCHMARK(BM_BundleLoadAssetRepeated);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_ManagerLoadAssetFirst", "BM_BundleLoadAssetFirst"},
                                 {"BM_ManagerLoadAssetRepeated", "BM_BundleLoadAssetRepeated"}});
}
