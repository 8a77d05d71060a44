// A local HTTP or HTTPS server on 127.0.0.1 (cpp-httplib) for tests and benchmarks. Routes can
// be added while it runs: fixed bodies, bodies without Content-Length, truncated bodies,
// status codes, folders on disk, or any handler. It counts requests per path and connections.
#pragma once
#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace testsupport {

class LocalServer {
public:
    enum class Scheme { Http, Https };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Starts listening on an unused port (HTTPS with TestCerts' server certificate).
    explicit LocalServer(Scheme scheme = Scheme::Http);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return port_; }
    std::string origin() const;               // "http://127.0.0.1:<port>"
    std::string url(std::string_view path) const;  // origin() + path ("/a/b")

    void serve(std::string path, std::string body, std::string contentType = "application/octet-stream");
    // Sent chunked, so neither GET nor HEAD answers carry Content-Length.
    void serveWithoutLength(std::string path, std::string body);
    // Announces body.size() bytes, sends the first `sentBytes`, then drops the connection.
    void serveTruncated(std::string path, std::string body, size_t sentBytes);
    void serveStatus(std::string path, int status, std::string body = {});
    // Files under `folder` answer "<prefix><relative path>" (prefix like "/content/").
    void mountDirectory(std::string prefix, std::string folder);
    void handle(std::string path, Handler handler);
    void remove(const std::string& path);

    int hits(const std::string& path) const;
    // Requests of one method ("GET", "HEAD", ...) for `path`.
    int hits(const std::string& path, const std::string& method) const;
    int totalHits() const;
    // Distinct client connections seen (by client port).
    size_t connections() const;
    void resetCounters();

private:
    void dispatch(const httplib::Request& req, httplib::Response& res);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    Scheme scheme_;
    mutable std::mutex mutex_;
    std::map<std::string, Handler> routes_;
    std::map<std::string, std::string> mounts_;
    std::map<std::string, int> hits_;
    std::map<std::pair<std::string, std::string>, int> methodHits_;  // (method, path)
    std::set<std::pair<std::string, int>> clients_;
};

}  // namespace testsupport
