// An HTTP server on 127.0.0.1 that answers each request with the next scripted reply, byte for
// byte, one connection per request: for answers a server library would correct on its own (a
// range ignored, a 206 of another part, a body cut off). It keeps every request head it read.
#pragma once
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class ScriptedServer {
public:
    struct Reply {
        std::string head;  // status line and headers, each ending "\r\n" (the blank line is added)
        std::string body;
        size_t cutAfter = std::string::npos;  // body bytes sent before the connection drops
    };
    // A 200 or 206 reply carrying `body`, with the given extra header lines ("ETag: x\r\n").
    static Reply ok(std::string body, std::string extraHeaders = {}, size_t cutAfter = std::string::npos);
    static Reply partial(std::string body, size_t first, size_t total, std::string extraHeaders = {});

    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    void push(Reply reply);
    std::string url(const std::string& path) const;
    std::vector<std::string> requests() const;  // request heads in the order read
    // The value of header `name` in request `index`, or empty.
    std::string requestHeader(size_t index, const std::string& name) const;

private:
    void serve();
    int listenFd_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::deque<Reply> replies_;
    std::vector<std::string> requests_;
};

}  // namespace testsupport
