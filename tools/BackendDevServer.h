// Local game back-end for development and tests: the client protocol (POST /Client/{Method}, JSON
// envelopes, session tickets) on 127.0.0.1, accounts in SQLite, cloud functions as sandboxed Lua.
#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "tools/DevHttpServer.h"
#include "tools/DevServeLoop.h"

namespace httplib { class Server; }
struct sqlite3;

namespace tools {

struct BackendDevOptions : DevListenOptions {
    std::filesystem::path database;      // SQLite file; empty: in memory (lost on stop)
    std::filesystem::path cloudFolder;   // *.lua files defining handlers.<FunctionName>
    std::string titleId;                 // when set, a login naming another title is refused
    long long cloudInstructionLimit = 5'000'000;  // VM instructions per cloud call
    size_t cloudMemoryLimit = size_t(64) << 20;   // bytes per cloud call
    std::function<void(const std::string&)> requestLog;  // one line per request; may be empty
    std::chrono::seconds ticketLifetime = std::chrono::hours(24);  // a session ticket then needs a new login
    std::function<std::chrono::system_clock::time_point()> clock;  // empty: the system clock (tests fix it)
    // Reproducible runs: player ids, tickets and tokens, and the cloud scripts' math.random, drawn
    // from this seed instead of the system's random source (they are then guessable: local use only).
    std::optional<uint64_t> seed;
};

// Switches that make the next answers misbehave; changeable while serving.
struct BackendFaults {
    std::atomic<int> delayMs{0};       // wait this long before answering
    std::atomic<int> status{0};        // non-zero: answer this HTTP status with an error envelope
    std::atomic<int> dropNext{0};      // the next N answers announce a body and close mid-way
    std::string match;                 // faults apply to methods containing this (empty: all); set before serving
};

class BackendDevServer {
public:
    explicit BackendDevServer(BackendDevOptions options);
    ~BackendDevServer();
    BackendDevServer(const BackendDevServer&) = delete;
    BackendDevServer& operator=(const BackendDevServer&) = delete;

    // Opens the database and binds the port; false with error() set on failure.
    bool bind();
    void listen();  // serves until stop()
    void stop();
    bool running() const;
    int port() const { return port_; }
    std::string url() const;  // "http://127.0.0.1:PORT" (no trailing slash)
    const std::string& error() const { return error_; }
    BackendFaults& faults() { return faults_; }

    // The whole answer for one call (status and envelope), without HTTP; used by the routes.
    struct Answer {
        int status = 200;
        std::string body;
    };
    Answer handle(const std::string& method, const std::string& body, const std::string& ticket);

    // Accounts stored (for tests).
    int accountCount();

private:
    struct Db;
    Answer login(const char* kind, const std::string& key, bool create);
    Answer executeCloudScript(const std::string& playerId, const std::string& body);
    // `bytes` random bytes as hexadecimal: the system's random source, or the seeded generator.
    std::string randomHex(size_t bytes);

    BackendDevOptions options_;
    BackendFaults faults_;
    std::unique_ptr<httplib::Server> server_;
    DevServeLoop loop_;
    sqlite3* db_ = nullptr;
    std::mutex dbMutex_;
    std::mt19937_64 rng_;
    std::mutex rngMutex_;
    int port_ = 0;
    std::string error_;
};

}  // namespace tools
