// 200 kept-alive clients calling the local back-end with pauses between calls (so their
// connections sit idle in between), against the same load on a plain local echo server in the
// same run: the median and the longest call, and how many took over 100 ms. A third row limits
// the back-end to the server library's own fixed worker count, the way it served before.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "engine/core/Log.h"
#include "tests/support/DroppingServer.h"
#include "tools/BackendDevServer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Load {
    int clients = 200, calls = 5, pauseMs = 300;
};

struct Figures {
    double medianMs = 0, p99Ms = 0, maxMs = 0;
    int over100 = 0, failed = 0, total = 0;
};

// Each client: one kept-alive connection, `calls` POSTs with a pause after each; clients start
// spread over one pause so that the calls do not all land at once.
Figures run(const Load& load, int port, const std::string& path, const std::string& body, const std::string& ticket) {
    std::vector<double> ms;
    std::mutex m;
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < load.clients; ++c)
        threads.emplace_back([&, c] {
            std::this_thread::sleep_for(std::chrono::milliseconds(load.pauseMs * c / load.clients));
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);  // else each call on a reused connection waits for a delayed ACK
            client.set_read_timeout(60, 0);
            httplib::Headers headers;
            if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
            std::vector<double> mine;
            for (int i = 0; i < load.calls; ++i) {
                const auto t0 = Clock::now();
                auto res = client.Post(path.c_str(), headers, body, "application/json");
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (!res || res->status != 200) ++failed;
                std::this_thread::sleep_for(std::chrono::milliseconds(load.pauseMs));
            }
            std::lock_guard lock(m);
            ms.insert(ms.end(), mine.begin(), mine.end());
        });
    for (auto& t : threads) t.join();
    std::sort(ms.begin(), ms.end());
    Figures f;
    f.total = static_cast<int>(ms.size());
    f.failed = failed;
    if (ms.empty()) return f;
    f.medianMs = ms[ms.size() / 2];
    f.p99Ms = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    f.maxMs = ms.back();
    f.over100 = static_cast<int>(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 100; }));
    return f;
}

struct Backend {
    explicit Backend(size_t maxConnections) : server([&] {
        tools::BackendDevOptions o;
        o.cloudFolder = SLOT_CLOUD_DIR;
        o.maxConnections = maxConnections;
        return o;
    }()) {
        if (!server.bind()) {
            std::fprintf(stderr, "bench_backend_load: %s\n", server.error().c_str());
            std::exit(1);
        }
        thread = std::thread([this] { server.listen(); });
        while (!server.running()) std::this_thread::yield();
        httplib::Client c("127.0.0.1", server.port());
        auto res = c.Post("/Client/LoginWithCustomID", R"({"TitleId":"A1B2C","CustomId":"load","CreateAccount":true})",
                          "application/json");
        const std::string& b = res ? res->body : std::string();
        const size_t at = b.find("\"SessionTicket\":\"");
        if (at != std::string::npos) ticket = b.substr(at + 17, b.find('"', at + 17) - at - 17);
    }
    ~Backend() {
        server.stop();
        thread.join();
    }
    tools::BackendDevServer server;
    std::thread thread;
    std::string ticket;
};

void print(const char* what, const Figures& f, const Figures& baseline) {
    std::printf("%-34s median %7.2f ms  p99 %8.2f ms  longest %8.2f ms  over 100 ms %4d/%d  failed %d  "
                "(longest / echo %.1fx)\n",
                what, f.medianMs, f.p99Ms, f.maxMs, f.over100, f.total, f.failed,
                baseline.maxMs > 0 ? f.maxMs / baseline.maxMs : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    Load load;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2;
    if (argc > 2) load.clients = std::atoi(argv[2]);
    engine::Log::setStderrSink(false);
    // The server library's own pool: max(8, hardware threads - 1) workers.
    const unsigned hw = std::thread::hardware_concurrency();
    const size_t libraryWorkers = std::max(8u, hw > 0 ? hw - 1 : 0u);
    std::printf("%d clients x %d calls, %d ms pause between calls, %d rounds (GetTime on the back-end; the echo "
                "server answers each body)\n",
                load.clients, load.calls, load.pauseMs, rounds);
    const std::string body = "{}";
    for (int r = 0; r < rounds; ++r) {
        Figures echo, dev, fixed;
        {
            testsupport::DroppingServer server([](const testsupport::DroppingServer::Request& q) { return q.body; });
            echo = run(load, server.port(), "/echo", body, "");
        }
        {
            Backend b(1024);
            dev = run(load, b.server.port(), "/Client/GetTime", body, b.ticket);
        }
        {
            Backend b(libraryWorkers);
            fixed = run(load, b.server.port(), "/Client/GetTime", body, b.ticket);
        }
        std::printf("round %d\n", r + 1);
        print("plain echo server (baseline)", echo, echo);
        print("dev back-end", dev, echo);
        char what[64];
        std::snprintf(what, sizeof what, "dev back-end, %zu fixed workers", libraryWorkers);
        print(what, fixed, echo);
    }
    return 0;
}
