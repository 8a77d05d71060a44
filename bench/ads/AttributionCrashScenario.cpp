// How often a crash in the middle of sending makes the attribution queue send an event twice:
// a child process sends queued events to a local server that takes 0.3 s per event and is
// killed with SIGKILL at a random moment, again and again; a last run empties the queue. The
// server counts every event it was given: duplicates, and events never delivered.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/WebRequestSystem.h"
#include "services/attribution/ServerEventsAttribution.h"
#include "services/http/WebRequestTransport.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

// The app: queue `count` new events (names from `first`), then send until the queue is empty.
int child(const std::string& db, const std::string& root, int first, int count) {
    engine::Log::setStderrSink(false);
    engine::World world;
    world.makeCurrent();
    engine::WebRequestSystem web(&world);
    services::WebRequestTransport transport;
    services::attribution::ServerEventsOptions o;
    o.root = root;
    o.storePath = db;
    services::attribution::ServerEventsAttribution s(o, &transport);
    s.initSDK("Ab3dEf6hIj9kLm2nOp5qRs", "id42", nullptr);
    s.startSDK();
    for (int i = 0; i < count; ++i) s.sendEvent("e" + std::to_string(first + i), {});
    while (s.queuedCount() > 0 || s.sending()) {
        world.runFrame();
        s.update(world.time().unscaledTime);
        web.waitForActivity(5);
    }
    return 0;
}

pid_t spawnChild(const char* self, const std::string& db, const std::string& root, int first, int count) {
    const std::string a = std::to_string(first), b = std::to_string(count);
    const char* argv[] = {self, "--child", db.c_str(), root.c_str(), a.c_str(), b.c_str(), nullptr};
    pid_t pid = 0;
    posix_spawn(&pid, self, nullptr, nullptr, const_cast<char* const*>(argv), environ);
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--child") return child(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 25;
    const int serverMs = argc > 2 ? std::atoi(argv[2]) : 300;
    testsupport::TempDir dir{"slot-attribution-crash"};
    testsupport::LocalServer server;
    std::mutex m;
    std::map<std::string, int> got;
    std::atomic<int> inServer{0};
    server.handle("/inappevent/id42", [&](const httplib::Request& req, httplib::Response& res) {
        ++inServer;
        std::this_thread::sleep_for(std::chrono::milliseconds(serverMs));
        const size_t at = req.body.find("\"eventName\":\"") + 13;
        {
            std::lock_guard lock(m);
            ++got[req.body.substr(at, req.body.find('"', at) - at)];
        }
        --inServer;
        res.set_content("ok", "text/plain");
    });
    const std::string db = dir.file("events.db");
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> killAfterMs(100, 1500);
    int queued = 0, killsInFlight = 0;
    for (int r = 0; r < rounds; ++r) {
        // Two new events each round keep the queue busy.
        const pid_t pid = spawnChild(argv[0], db, server.origin(), queued, r == 0 ? 10 : 2);
        queued += r == 0 ? 10 : 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(rng)));
        killsInFlight += inServer.load() > 0;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        // The server finishes the request it was working on, as a real one would.
        while (inServer.load() > 0) std::this_thread::yield();
    }
    const pid_t last = spawnChild(argv[0], db, server.origin(), queued, 0);
    waitpid(last, nullptr, 0);
    int duplicates = 0, twice = 0, lost = 0, delivered = 0;
    for (int i = 0; i < queued; ++i) {
        const auto it = got.find("e" + std::to_string(i));
        if (it == got.end()) ++lost;
        else {
            ++delivered;
            duplicates += it->second - 1;
            twice += it->second > 1;
        }
    }
    std::printf("%d kill -9 rounds (server %d ms per event, kills 0.1-1.5 s after start), %d events queued: "
                "%d delivered, %d sent twice or more (%d duplicate sends), %d lost; %d kills fell while the server "
                "held a request\n",
                rounds, serverMs, queued, delivered, twice, duplicates, lost, killsInFlight);
    return 0;
}
