// A cloud-function call through the whole path (script -> client -> local back-end -> script
// callback) against curl posting the same body to the same server in the same run, as medians of
// interleaved repetitions; then 100 calls in flight at once: the longest frame and the memory kept.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/WebRequestSystem.h"
#include "host/base/HostExports.h"
#include "host/base/AppSettings.h"
#include "host/online/BackendServices.h"
#include "luabind/Luabind.h"
#include "tools/BackendDevServer.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Bytes the allocator has handed out and not taken back. Resident size also counts what glibc
// keeps cached per thread and per arena (the local server's connection threads), which settles
// only slowly; run with GLIBC_TUNABLES=glibc.malloc.tcache_count=0:glibc.malloc.arena_max=1 to
// see both figures flat.
long heapInUseKiB() { return static_cast<long>(mallinfo2().uordblks / 1024); }

long rssKiB() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::atoi(argv[1]) : 40;
    engine::Log::setStderrSink(false);
    tools::BackendDevOptions options;
    options.cloudFolder = SLOT_CLOUD_DIR;
    tools::BackendDevServer server(options);
    if (!server.bind()) {
        std::fprintf(stderr, "bench_online: %s\n", server.error().c_str());
        return 1;
    }
    std::thread serving([&] { server.listen(); });
    while (!server.running()) std::this_thread::yield();

    engine::World world(std::make_unique<engine::RealClock>());
    world.makeCurrent();
    engine::WebRequestSystem web(&world);
    AppSettings& settings = AppSettings::Instance();
    std::string error;
    settings.set("deviceId", "bench-device", error);
    settings.set(BackendServices::kTitleId, "B3NCH", error);
    settings.set(BackendServices::kEndpoint, server.url(), error);

    auto exports = std::make_shared<luabind::Exporter>();
    luabind::ExportEngineClasses(*exports);
    ExportHostClasses(*exports);
    luabind::LuaEnv env;
    env.Install(exports);
    auto lua = [&](const char* code) {
        auto r = env.DoString(code, "bench");
        if (!r.ok) std::fprintf(stderr, "bench_online: %s\n", r.error.c_str());
        return r.ok;
    };
    auto global = [&](const char* name) {
        lua_State* L = env.L();
        lua_getglobal(L, name);
        const lua_Integer v = lua_tointeger(L, -1);
        lua_pop(L, 1);
        return v;
    };
    // One host frame: the world's, then the script environment's release of dropped handles,
    // as the host's environments do every frame.
    auto frame = [&] {
        world.runFrame();
        env.Tick();
    };
    auto runUntil = [&](const char* flag, lua_Integer value) {
        const auto start = Clock::now();
        while (global(flag) < value) {
            frame();
            web.waitForActivity(5);
            if (since(start) > 30) return false;
        }
        return true;
    };

    if (!lua(R"(
        answered = 0
        Host.PlayFabHelper.LoginWithGuest(function(r) ticket = r.SessionTicket; loggedIn = 1 end, function() loggedIn = -1 end)
        function callOnce()
            Host.PlayFabCloudScriptHelper.ExecuteRevisionsCloudScript("Hello", { name = "bench" }, function(r)
                answered = answered + 1
            end, function() answered = answered + 1 end)
        end
    )") || !runUntil("loggedIn", 1)) {
        std::fprintf(stderr, "bench_online: login failed\n");
        return 1;
    }
    // curl reads the ticket from a header file, so it never stands on a command line.
    const std::string dir = "/tmp/slot-bench-online-" + std::to_string(getpid());
    std::system(("mkdir -p " + dir).c_str());
    {
        lua_State* L = env.L();
        lua_getglobal(L, "ticket");
        std::ofstream(dir + "/headers") << "Content-Type: application/json\nX-Authorization: " << lua_tostring(L, -1) << "\n";
        lua_pop(L, 1);
        std::ofstream(dir + "/body.json")
            << R"({"FunctionName":"Hello","FunctionParameter":{"name":"bench"},"GeneratePlayStreamEvent":true})";
    }
    const std::string curl = "curl -s -S --fail -X POST -H @" + dir + "/headers --data-binary @" + dir + "/body.json -o /dev/null " +
                             server.url() + "/Client/ExecuteCloudScript";

    std::vector<double> ours, theirs;
    lua_Integer expected = 0;
    for (int i = 0; i < reps; ++i) {
        // Alternating order, so neither side always runs on a warmer machine.
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (i % 2 == 0)) {
                const auto t = Clock::now();
                lua("callOnce()");
                if (!runUntil("answered", ++expected)) return 1;
                ours.push_back(since(t));
            } else {
                const auto t = Clock::now();
                if (std::system(curl.c_str()) != 0) return 1;
                theirs.push_back(since(t));
            }
        }
    }
    const double m = median(ours), c = median(theirs);
    std::printf("cloud call, whole path: median %.3f ms over %d calls\n", m * 1e3, reps);
    std::printf("curl, same body:        median %.3f ms over %d calls (one curl process each, as a script would run it)\n", c * 1e3, reps);
    std::printf("ratio (whole path / curl): %.2f  (target <= 1.5)\n", m / c);
    // The kinder baseline: one curl process posting every call over one kept-alive connection,
    // so process start-up is paid once; its mean per call.
    {
        std::string many = curl;
        const std::string url = server.url() + "/Client/ExecuteCloudScript";
        for (int i = 1; i < reps; ++i) many += " --next -X POST -H @" + dir + "/headers --data-binary @" + dir + "/body.json -o /dev/null " + url;
        std::vector<double> batch;
        for (int round = 0; round < 5; ++round) {
            const auto t = Clock::now();
            if (std::system(many.c_str()) != 0) return 1;
            batch.push_back(since(t) / reps);
        }
        const double b = median(batch);
        std::printf("curl, %d posts in one process: median of the mean per call %.3f ms; ratio (whole path / that) %.2f\n", reps,
                    b * 1e3, m / b);
    }

    // 100 calls in flight, six rounds: every frame stays short, and what stays resident does
    // not grow from round to round (the first round pays for the connections it opens).
    for (int round = 1; round <= 6; ++round) {
        for (int i = 0; i < 20; ++i) {
            frame();
            web.waitForActivity(1);
        }
        lua("collectgarbage('collect')");
        const long before = rssKiB();
        const long heapBefore = heapInUseKiB();
        std::vector<double> frames;
        const auto sendStart = Clock::now();
        lua("for i = 1, 100 do callOnce() end");
        const double sendSeconds = since(sendStart);
        expected += 100;
        const auto start = Clock::now();
        long peak = before;
        while (global("answered") < expected && since(start) < 30) {
            const auto f = Clock::now();
            frame();
            frames.push_back(since(f));
            peak = std::max(peak, rssKiB());
            web.waitForActivity(5);
        }
        if (global("answered") < expected) return 1;
        lua("collectgarbage('collect')");
        for (int i = 0; i < 10; ++i) frame();
        const long after = rssKiB();
        const long heapAfter = heapInUseKiB();
        std::printf("100 in flight, round %d: sending %.3f ms; %zu frames until all answered (%.1f ms); longest frame %.3f ms, median %.3f ms; "
                    "resident %ld KiB before, %ld peak, %ld after; heap in use %ld KiB before, %ld after (answers about %d KiB)\n",
                    round, sendSeconds * 1e3, frames.size(), since(start) * 1e3,
                    *std::max_element(frames.begin(), frames.end()) * 1e3, median(frames) * 1e3, before, peak, after, heapBefore, heapAfter, 100 * 300 / 1024);
    }

    web.closeIdleConnections();
    server.stop();
    serving.join();
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
