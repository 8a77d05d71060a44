// A bare HTTP/1.1 server on 127.0.0.1 that keeps connections alive and drops chosen requests:
// it reads them whole, then closes the connection without a byte of answer, which is what a
// client meets when a server drops a kept-alive connection under it.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

class DroppingServer {
public:
    struct Request {
        std::string method, path, body;
    };
    // The body of the 200 answer to a request that is not dropped.
    using Answer = std::function<std::string(const Request&)>;

    explicit DroppingServer(Answer answer = {});
    ~DroppingServer();
    DroppingServer(const DroppingServer&) = delete;
    DroppingServer& operator=(const DroppingServer&) = delete;

    int port() const { return port_; }
    std::string url(std::string_view path) const;
    // Requests with these numbers (1 for the first one received, counting every request) are
    // read and dropped.
    void dropRequests(std::set<int> numbers);
    std::vector<Request> received() const;  // in arrival order, dropped ones included
    size_t connections() const { return accepted_.load(); }

private:
    void acceptLoop();
    void serve(int fd);

    Answer answer_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> accepted_{0};
    mutable std::mutex mutex_;
    std::set<int> drops_;
    std::vector<Request> received_;
    std::vector<int> open_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

}  // namespace testsupport
