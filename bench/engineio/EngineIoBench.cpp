// Engine I/O benchmarks: LoadAsset in a bundle of 10,000 assets (first and repeated lookups)
// against a plain hash-map lookup of the same keys, and 50 downloads of 2 MB through
// WebRequest against one curl process fetching the same files.
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>

#include "bench/common/RatioReporter.h"
#include "bench/engineio/DownloadScenario.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/TextAsset.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipWriter.h"

namespace {

// Times asset lookups and bulk downloads, then hands pairs of benchmark names to the ratio runner.
// The lookup benchmarks share one zip bundle and its key list, the download benchmarks one
// scenario; both are function-local statics, built on first use and reused by later calls. Lookups
// are timed by the library's own clock. Downloads report the seconds the scenario returns, so
// nothing around the fetch is counted.
constexpr int kAssets = 10000;

// The zip at `path` holds one entry per key, in the same order as `keys`: keys[7] ends in
// item_7.txt and its body is "asset body 7".
struct BundleFixture {
    testsupport::TempDir dir{"slot-bench-bundle"};
    std::string path;
    std::vector<std::string> keys;
    BundleFixture() {
        testsupport::ZipEntries entries;
        for (int i = 0; i < kAssets; ++i) {
            keys.push_back("assets/resourceabs/theme/lumora/prefab/item_" + std::to_string(i) + ".txt");
            entries.emplace_back(keys.back(), "asset body " + std::to_string(i));
        }
        path = dir.file("theme_lumora");
        testsupport::writeZip(path, entries);
    }
};

BundleFixture& fixture() {
    // The library may call a benchmark function several times while it settles on an iteration
    // count; the static keeps the 10,000 entries from being written again each time.
    static BundleFixture f;
    return f;
}

// First lookups: every key loaded once from a freshly opened bundle.
void BM_LoadAssetFirst(benchmark::State& state) {
    auto& f = fixture();
    auto bundle = engine::AssetBundle::loadFromFile(f.path);
    size_t i = 0;
    for (auto _ : state) {
        // The library picks the iteration count, which can exceed the 10,000 keys. Iteration
        // 10,001 therefore reopens the bundle with the clock paused, so each timed load is still
        // the first one of its key.
        if (i == f.keys.size()) {
            state.PauseTiming();
            bundle->unload(true);
            bundle = engine::AssetBundle::loadFromFile(f.path);
            i = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(bundle->loadAsset(f.keys[i++]));
    }
}
BENCHMARK(BM_LoadAssetFirst);

// Repeated lookups: every key already loaded.
void BM_LoadAssetRepeated(benchmark::State& state) {
    auto& f = fixture();
    auto bundle = engine::AssetBundle::loadFromFile(f.path);
    // Untimed pass that loads each key once; without it the first 10,000 iterations would measure
    // first lookups.
    for (const auto& k : f.keys) bundle->loadAsset(k);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bundle->loadAsset(f.keys[i]));
        if (++i == f.keys.size()) i = 0;
    }
}
BENCHMARK(BM_LoadAssetRepeated);

// The baseline uses the same key strings, so hashing and comparing them costs the same text length
// as in the bundle benchmarks.
void BM_UnorderedMapLookup(benchmark::State& state) {
    auto& f = fixture();
    std::unordered_map<std::string, std::shared_ptr<engine::Object>> map;
    for (const auto& k : f.keys) map.emplace(k, std::make_shared<engine::TextAsset>(k, "x"));
    size_t i = 0;
    for (auto _ : state) {
        // Needs no end() check, since each key of the fixture was inserted above.
        benchmark::DoNotOptimize(map.find(f.keys[i])->second);
        if (++i == f.keys.size()) i = 0;
    }
}
BENCHMARK(BM_UnorderedMapLookup);

// 50 files of 2 MB, one update's worth.
benchsupport::DownloadScenario& scenario() {
    // 2 << 20 is 2,097,152 bytes, so one pass over the 50 files moves 104,857,600 bytes. The byte
    // totals below repeat both numbers and must change with them.
    static benchsupport::DownloadScenario s(50, 2 << 20);
    return s;
}

void BM_Download50x2MB_WebRequest(benchmark::State& state) {
    testsupport::TempDir out("slot-bench-out");
    for (auto _ : state) {
        // The argument from the registration selects the digest: 0 gives false, 1 gives true.
        const double s = scenario().fetchWithWebRequest(out.path(), state.range(0) != 0);
        if (s < 0) state.SkipWithError("a download failed");
        state.SetIterationTime(s);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 50 * (2 << 20));
}
// Arg 0: plain transfers (like curl); arg 1: with the SHA-256 the download cache computes.
BENCHMARK(BM_Download50x2MB_WebRequest)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Download50x2MB_DownloadCache(benchmark::State& state) {
    testsupport::TempDir out("slot-bench-cache");
    for (auto _ : state) {
        const double s = scenario().fetchWithDownloadCache(out.file("cache"));
        if (s < 0) state.SkipWithError("a download failed");
        state.SetIterationTime(s);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 50 * (2 << 20));
}
// The iteration count and manual timing become part of the benchmark's full name, which main
// spells out; changing either here means changing the pairs there.
BENCHMARK(BM_Download50x2MB_DownloadCache)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The common yardstick of the three download pairs in main, fetching the same URLs from the same
// server.
void BM_Download50x2MB_CurlCli(benchmark::State& state) {
    testsupport::TempDir out("slot-bench-out");
    for (auto _ : state) {
        const double s = scenario().fetchWithCurlCli(out.path());
        if (s < 0) state.SkipWithError("curl failed");
        state.SetIterationTime(s);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 50 * (2 << 20));
}
BENCHMARK(BM_Download50x2MB_CurlCli)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Names must match the registered ones in full: function, argument, iteration count, then
    // timing mode. The lookup benchmarks set no such options, so their names are bare.
    return bench::runWithRatios(argc, argv,
                                {{"BM_LoadAssetFirst", "BM_UnorderedMapLookup"},
                                 {"BM_LoadAssetRepeated", "BM_UnorderedMapLookup"},
                                 {"BM_Download50x2MB_WebRequest/0/iterations:5/manual_time",
                                  "BM_Download50x2MB_CurlCli/iterations:5/manual_time"},
                                 {"BM_Download50x2MB_WebRequest/1/iterations:5/manual_time",
                                  "BM_Download50x2MB_CurlCli/iterations:5/manual_time"},
                                 {"BM_Download50x2MB_DownloadCache/iterations:5/manual_time",
                                  "BM_Download50x2MB_CurlCli/iterations:5/manual_time"}});
}
