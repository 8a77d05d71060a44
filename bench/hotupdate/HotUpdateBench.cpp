// The hot update of 50 bundles of 2 MB from a local HTTP server, against the curl command
// fetching the same 50 files over one connection; and a boot with everything cached against
// the first. The process, the boot and the scripts are left out (bench/boot runs them). Each
// runs in repetitions shuffled among the others (so a slow spell of the machine hits all of
// them alike); ratios of the medians are printed after the run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "bench/common/RatioReporter.h"
#include "engine/core/Log.h"
#include "engine/io/WebRequestSystem.h"
#include "engine/core/World.h"
#include "host/base/AppSettings.h"
#include "host/boot/AssetBundleConfig.h"
#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/GameConfig.h"
#include "host/boot/HostPlatform.h"
#include "host/boot/launch/InitSceneHotUpdateManager.h"
#include "tests/support/TempDir.h"
#include "tools/ContentBuild.h"
#include "tools/ContentServer.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kBundles = 50;
constexpr size_t kBundleBytes = 2 * 1024 * 1024;

// Content of 50 bundles of incompressible bytes, built once and served for the whole run.
struct Setup {
    testsupport::TempDir tmp{"bench-hotupdate"};
    std::string data;
    std::unique_ptr<tools::ContentServer> server;
    std::thread serving;
    std::vector<std::string> urls;

    Setup() {
        std::string list = R"({"bundles": [)";
        std::mt19937_64 rng(42);
        std::string bytes(kBundleBytes, '\0');
        for (int i = 0; i < kBundles; ++i) {
            for (size_t k = 0; k + 8 <= bytes.size(); k += 8) {
                uint64_t v = rng();
                std::memcpy(&bytes[k], &v, 8);
            }
            const std::string name = "b" + std::to_string(i);
            tmp.write("content/" + name + "/data.bin", bytes);
            list += std::string(i ? "," : "") + R"({"name": ")" + name + R"(", "map": "init", "sources": [{"dir": ")" + name +
                    R"(", "prefix": "Assets/ResourceABs/)" + name + R"(/", "files": ["*.bin"]}]})";
        }
        tmp.write("content/bundles.json", list + "]}");
        tmp.write("content/Resources/LogConsole.json", R"({"name": "LogConsole", "active": false, "components": []})");
        data = tmp.file("data");
        tools::BuildOptions o;
        o.content = tmp.file("content");
        o.out = data;
        o.packageId = "com.bench.hotupdate";
        o.appVersion = "12";
        auto built = tools::RunContentBuild(o);

        tools::ContentServerOptions so;
        so.mounts.push_back({"/orbitjoy-android/", fs::path(data) / "AAALocalWebTest/Android"});
        server = std::make_unique<tools::ContentServer>(so);
        if (!server->bind()) throw std::runtime_error(server->error());
        serving = std::thread([this] { server->listen(); });
        for (const auto& b : built.bundles) urls.push_back(server->url() + "orbitjoy-android/12/" + b.fileName);
    }
    ~Setup() {
        server->stop();
        serving.join();
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// One app run: settings for the Android platform against the local server, a fresh world,
// the boot configuration, then the update until it finishes. Returns its seconds. With
// `framesPerSecond` the frames are paced as slot-host paces them (the rest of each frame spent
// waiting for network activity); without, frames run back to back.
double runUpdate(const std::string& persist, int framesPerSecond = 0) {
    Setup& s = setup();
    AppSettings& settings = AppSettings::Instance();
    settings.resetDefaults(s.data);
    settings.platform = AppPlatform::Android;
    settings.contentServerRoot = s.server->url();
    settings.persistentDataFolder = persist;
    settings.packageId = "com.bench.hotupdate";
    settings.deviceId = "bench";
    settings.finish();
    engine::Log::setEnabled(false);
    GameBootConfig::Instance().Reset();
    AssetBundleConfig::Instance().Reset();

    engine::World world(std::make_unique<engine::RealClock>());
    world.makeCurrent();
    std::string error;
    if (!HostPlatform::Instance().Open(world, error)) throw std::runtime_error(error);
    GameBootConfig::Instance().Init();
    GameConfig::Instance()->InitSelf();
    auto* m = world.createObject("InitSceneHotUpdateManager")->addComponent<InitSceneHotUpdateManager>();
    bool done = false;
    m->mCallbacks.OnLoadAllBundleFinish = [&] { done = true; };
    m->mCallbacks.OnNetErrorFunc = [](const std::string& e) { throw std::runtime_error(e); };

    const auto start = std::chrono::steady_clock::now();
    m->startRoutine(m->CheckUpdate());
    const auto frameTime = std::chrono::nanoseconds(framesPerSecond > 0 ? 1000000000 / framesPerSecond : 0);
    auto nextFrame = start;
    for (int frames = 0; !done && frames < 10000000; ++frames) {
        world.runFrame();
        if (framesPerSecond <= 0) continue;
        nextFrame += frameTime;
        world.runTransferTime(nextFrame);
        std::this_thread::sleep_until(nextFrame);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!done) throw std::runtime_error("the update did not finish");
    HostPlatform::Instance().Close();
    return seconds;
}

void BM_HotUpdate50x2MB(benchmark::State& state) {
    const std::string persist = setup().tmp.file("persist-first");
    for (auto _ : state) {
        fs::remove_all(persist);
        state.SetIterationTime(runUpdate(persist));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kBundles) * int64_t(kBundleBytes));
}
// The same at slot-host's 30 frames per second: what a player waits. No baseline; it shows
// whether the update is held back by the frame rate.
void BM_HotUpdate50x2MBAt30Fps(benchmark::State& state) {
    const std::string persist = setup().tmp.file("persist-paced");
    for (auto _ : state) {
        fs::remove_all(persist);
        state.SetIterationTime(runUpdate(persist, 30));
    }
}
BENCHMARK(BM_HotUpdate50x2MBAt30Fps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

constexpr int kRepetitions = 9;
#define SLOT_BENCH_ROUNDS(b)                                                                  \
    BENCHMARK(b)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions( \
        kRepetitions)->ReportAggregatesOnly(true)
SLOT_BENCH_ROUNDS(BM_HotUpdate50x2MB);

// curl fetching the 50 files in one invocation (one reused connection); `toFiles` stores them
// like the cache does, otherwise the bodies go to /dev/null.
void curlFetch(benchmark::State& state, bool toFiles) {
    const std::string folder = setup().tmp.file("curl-out");
    std::vector<std::string> args = {"curl", "--silent", "--fail"};
    int i = 0;
    for (const auto& u : setup().urls) {
        args.push_back("--output");
        args.push_back(toFiles ? folder + "/" + std::to_string(i++) : std::string("/dev/null"));
        args.push_back(u);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("curl cannot be started");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kBundles) * int64_t(kBundleBytes));
}

void BM_CurlOneConnection50x2MB(benchmark::State& state) { curlFetch(state, false); }
void BM_CurlOneConnectionToFiles50x2MB(benchmark::State& state) { curlFetch(state, true); }
SLOT_BENCH_ROUNDS(BM_CurlOneConnectionToFiles50x2MB);
SLOT_BENCH_ROUNDS(BM_CurlOneConnection50x2MB);

void BM_SecondBootAllCached(benchmark::State& state) {
    const std::string persist = setup().tmp.file("persist-cached");
    static bool filled = false;
    if (!filled) {
        fs::remove_all(persist);
        runUpdate(persist);  // a first boot fills the cache, once for all repetitions
        filled = true;
    }
    for (auto _ : state) state.SetIterationTime(runUpdate(persist));
}
SLOT_BENCH_ROUNDS(BM_SecondBootAllCached);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin(), args.end(), [](const char* a) { return std::strstr(a, "random_interleaving"); }))
        args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    std::printf("Left out here: the process start, the boot and the init script, the main script; frames "
                "run back to back except in the 30 fps case. bench/boot measures the real slot-host.\n");
    // Targets: the update within 1.2x of curl; the cached boot within 5% (0.05x) of the first.
    return bench::runWithRatios(count, args.data(),
                                {{"BM_HotUpdate50x2MB/", "BM_CurlOneConnection50x2MB/"},
                                 {"BM_HotUpdate50x2MB/", "BM_CurlOneConnectionToFiles50x2MB/"},
                                 {"BM_SecondBootAllCached/", "BM_HotUpdate50x2MB/"}});
}
