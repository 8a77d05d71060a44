// Dev content server: serves content roots over HTTP or HTTPS on 127.0.0.1 for script authors
// and end-to-end tests, with a few switchable faults for the update's failure paths.
#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/DevHttpServer.h"
#include "tools/DevServeLoop.h"

namespace httplib { class Server; }

namespace tools {

struct ContentServerOptions : DevListenOptions {
    struct Mount {
        std::string prefix;  // URL path prefix, "/" or "/orbitjoy-android/"
        std::filesystem::path dir;
    };
    std::vector<Mount> mounts;
    bool headWithoutLength = false;  // HEAD answers carry no Content-Length
    int failFirst = 0;      // the first N matching GETs answer 503
    int truncateFirst = 0;  // the next N matching GETs send half the body, then drop the connection
    std::string faultMatch;  // faults apply to paths containing this text (empty: every path)
    std::function<void(const std::string&)> requestLog;  // one line per request; may be empty
};

class ContentServer {
public:
    explicit ContentServer(ContentServerOptions options);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Binds the port; false with error() set when the address, certificate or a root is unusable.
    bool bind();
    // Serves until stop(); call after bind().
    void listen();
    void stop();
    bool running() const;

    int port() const { return port_; }
    std::string url() const;  // "http://127.0.0.1:PORT/"
    const std::string& error() const { return error_; }

    // Maps a request path to a file under a mount, or empty when it names none (or tries to leave
    // its root through "..", a backslash or a symbolic link).
    std::filesystem::path resolve(const std::string& requestPath) const;

private:
    void setupRoutes();
    ContentServerOptions options_;
    std::unique_ptr<httplib::Server> server_;
    DevServeLoop loop_;
    std::vector<std::filesystem::path> canonicalRoots_;
    int port_ = 0;
    std::string error_;
    std::atomic<int> failsLeft_{0}, truncatesLeft_{0};
};

}  // namespace tools
