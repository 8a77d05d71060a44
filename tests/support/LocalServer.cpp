// The local test server: one catch-all handler that looks routes up under a lock, so routes
// may change while the server thread runs.
#include "tests/support/LocalServer.h"

#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/TestCerts.h"

namespace testsupport {

// Wraps an httplib server, plain or TLS, that listens on a loopback port chosen by the system and
// runs on its own thread. The four registered methods all lead to dispatch, which counts the
// request, then picks an exact route, a file from a mounted folder or a 404. The serve functions
// only build handlers and store them through handle. Routes, mounts and counters share one mutex,
// which is not held while a handler runs.
LocalServer::LocalServer(Scheme scheme) : scheme_(scheme) {
    if (scheme == Scheme::Https) {
        const auto& certs = TestCerts::get();
        server_ = std::make_unique<httplib::SSLServer>(certs.serverCert.c_str(), certs.serverKey.c_str());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    if (!server_->is_valid()) throw std::runtime_error("LocalServer: server setup failed");
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(100000);
    server_->set_keep_alive_timeout(5);  // also how long stop() may wait for an idle client
    auto h = [this](const httplib::Request& req, httplib::Response& res) { dispatch(req, res); };
    server_->Get(".*", h);
    server_->Post(".*", h);
    server_->Put(".*", h);
    server_->Delete(".*", h);
    // The library's compiled-in accept queue of 5 drops the SYNs of a burst of connections
    // (a retry a second later); listening again on the bound socket enlarges it.
    int listenFd = -1;
    // bind_to_any_port runs this callback on the socket it creates, which is how the descriptor
    // gets out of the library.
    server_->set_socket_options([&listenFd](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenFd = sock;
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    // The callback above refers to the local listenFd, so it is replaced before the constructor
    // returns.
    server_->set_socket_options([](socket_t) {});
    if (port_ <= 0 || listenFd < 0 || ::listen(listenFd, SOMAXCONN) != 0)
        throw std::runtime_error("LocalServer: cannot bind 127.0.0.1");
    // listen_after_bind blocks until stop(), hence the separate thread.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Readiness is a flag set by the server thread; bounded by wall time, not a fixed sleep.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    if (!server_->is_running()) throw std::runtime_error("LocalServer: did not start");
}

LocalServer::~LocalServer() {
    // stop() has to come first: it makes listen_after_bind return, and the join would otherwise
    // wait forever.
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string LocalServer::origin() const {
    return std::string(scheme_ == Scheme::Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::string LocalServer::url(std::string_view path) const { return origin() + std::string(path); }

// A second call for the same path replaces the handler; a request that has already copied the old
// one finishes with it.
void LocalServer::handle(std::string path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[std::move(path)] = std::move(handler);
}

void LocalServer::remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    routes_.erase(path);
}

void LocalServer::serve(std::string path, std::string body, std::string contentType) {
    handle(std::move(path), [body = std::move(body), contentType = std::move(contentType)](const httplib::Request&,
                                                                                          httplib::Response& res) {
        res.set_content(body, contentType.c_str());
    });
}

void LocalServer::serveWithoutLength(std::string path, std::string body) {
    handle(std::move(path), [body = std::move(body)](const httplib::Request&, httplib::Response& res) {
        // Chunked transfer carries no Content-Length, so the client learns the size only when
        // done() ends the stream. The provider holds its own copy of body because it runs after
        // the handler has returned.
        res.set_chunked_content_provider("application/octet-stream", [body](size_t, httplib::DataSink& sink) {
            sink.write(body.data(), body.size());
            sink.done();
            return true;
        });
    });
}

void LocalServer::serveTruncated(std::string path, std::string body, size_t sentBytes) {
    handle(std::move(path), [body = std::move(body), sentBytes](const httplib::Request&, httplib::Response& res) {
        // The header announces the full body size while the provider stops early. With a 10-byte
        // body and sentBytes = 4, the call at offset 0 writes 4 bytes and the call at offset 4
        // returns false, leaving the client 6 bytes short. If sentBytes is at least the body size,
        // the whole body is sent.
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [body, sentBytes](size_t offset, size_t length, httplib::DataSink& sink) {
                                     if (offset >= sentBytes) return false;  // drops the connection
                                     sink.write(body.data() + offset, std::min(length, sentBytes - offset));
                                     return true;
                                 });
    });
}

void LocalServer::serveStatus(std::string path, int status, std::string body) {
    handle(std::move(path), [status, body = std::move(body)](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, "text/plain");
    });
}

void LocalServer::mountDirectory(std::string prefix, std::string folder) {
    std::lock_guard lock(mutex_);
    mounts_[std::move(prefix)] = std::move(folder);
}

void LocalServer::dispatch(const httplib::Request& req, httplib::Response& res) {
    Handler handler;
    std::string file;
    {
        // The lock covers only the counting and the lookup. The handler is copied out, so it can
        // be slow, or call handle or remove itself, without blocking other requests or
        // deadlocking.
        std::lock_guard lock(mutex_);
        ++hits_[req.path];
        ++methodHits_[{req.method, req.path}];
        // Requests on one kept-alive connection repeat the same address and port, so they add a
        // single entry.
        clients_.emplace(req.remote_addr, req.remote_port);
        if (auto it = routes_.find(req.path); it != routes_.end()) handler = it->second;
        else
            for (const auto& [prefix, folder] : mounts_)
                if (req.path.compare(0, prefix.size(), prefix) == 0) {
                    // The first mount whose prefix matches decides, even if its file turns out to
                    // be missing. With "/files/" mounted on "data", "/files/a/b.bin" becomes
                    // "data/a/b.bin".
                    const std::string rel = req.path.substr(prefix.size());
                    bool safe = !rel.empty();
                    // Compares whole path components, so "a/../b" is refused while a name such as
                    // "a..b" passes. A refused path leaves file empty and ends in the 404.
                    for (const auto& part : std::filesystem::path(rel))
                        if (part == "..") safe = false;
                    if (safe) file = folder + "/" + rel;
                    break;
                }
    }
    if (handler) return handler(req, res);
    // Directories and missing files fall through to the 404 as well.
    if (!file.empty() && std::filesystem::is_regular_file(file)) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        res.set_content(ss.str(), "application/octet-stream");
        return;
    }
    res.status = 404;
    res.set_content("not found", "text/plain");
}

// Requests that ended in a 404 count too. Looking up with find keeps a query from adding an entry
// for an unknown path.
int LocalServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

int LocalServer::hits(const std::string& path, const std::string& method) const {
    std::lock_guard lock(mutex_);
    auto it = methodHits_.find({method, path});
    return it == methodHits_.end() ? 0 : it->second;
}

int LocalServer::totalHits() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [p, c] : hits_) n += c;
    return n;
}

size_t LocalServer::connections() const {
    std::lock_guard lock(mutex_);
    return clients_.size();
}

// Routes and mounts stay. A connection that is still open is counted again on its next request.
void LocalServer::resetCounters() {
    std::lock_guard lock(mutex_);
    hits_.clear();
    methodHits_.clear();
    clients_.clear();
}

}  // namespace testsupport
