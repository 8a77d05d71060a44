// What the two development servers (content and back-end) share: an HTTP or HTTPS server on a
// local address, bound to a given or any free port, with the options every reply path needs.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace httplib { class Server; }

namespace tools {

struct DevListenOptions {
    std::string host = "127.0.0.1";
    int port = 0;                 // 0: any free port
    std::string tlsCert, tlsKey;  // both set: HTTPS
    size_t maxConnections = 1024;  // connections served at once; more wait for one to close
};

// A server for `listen` (TCP_NODELAY on: otherwise every request on a reused connection waits
// for the peer's delayed ACK); none with `error` set when the certificate or key is unusable.
// The library serves each connection on one worker thread for as long as the client keeps it
// alive, so workers are started as connections need them (up to maxConnections) instead of
// the library's fixed few, which idle kept-alive clients would hold while new ones wait.
std::unique_ptr<httplib::Server> makeDevServer(const DevListenOptions& listen, std::string* error);
// Binds `server` as `listen` says, with a full-size accept queue (SO_REUSEADDR, not the
// library's SO_REUSEPORT, so no second server can share the port); the port it got, or -1
// with `error` set.
int bindDevServer(httplib::Server& server, const DevListenOptions& listen, std::string* error);
// "http://host:port" or "https://host:port".
std::string devServerUrl(const DevListenOptions& listen, int port);

// The command-line servers' pieces: a request log writing one line per request to standard
// output from any server thread; the port written to a file under a temporary name first, so a
// reader never sees an empty file; and serving until SIGINT or SIGTERM, which a waiting thread
// takes with sigwait so that it may stop the server safely. blockStopSignals comes first, before
// any thread starts, so that every thread inherits the mask.
std::function<void(const std::string&)> stdoutRequestLog();
// The options every command-line server takes: --port, --port-file, --tls-cert, --tls-key and
// --quiet. True when `arg` was one of them (`value` takes its value); false for any other.
struct DevServerArgs {
    std::string portFile;
    bool quiet = false;
};
bool readDevServerOption(const std::string& arg, const std::function<std::string()>& value, DevListenOptions& listen,
                         DevServerArgs& out);
void writePortFile(const std::string& path, int port);
void blockStopSignals();
void serveUntilSignal(const std::function<void()>& listen, const std::function<void()>& stop);

}  // namespace tools
