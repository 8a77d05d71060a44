// Scripted replies over plain sockets: read a request head, write the next reply, close.
#include "tests/support/ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace testsupport {

// Plays back queued replies on a background thread, one for each connection it accepts. A test
// builds replies with ok() or partial(), hands them to push(), then points its client at url();
// serve() takes the front reply and stores the request head for requests() and requestHeader().
// Both queues are shared between the threads and guarded by mutex_, while the socket and port are
// set before the thread starts. A reply has to be pushed before its request is read, or that
// client gets the 500 fallback.
ScriptedServer::Reply ScriptedServer::ok(std::string body, std::string extraHeaders, size_t cutAfter) {
    Reply r;
    // The length covers the whole body even when cutAfter is smaller: a 10-byte body cut after 4
    // still announces 10, so the client sees a broken transfer.
    r.head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
             "Connection: close\r\n";
    r.body = std::move(body);
    r.cutAfter = cutAfter;
    return r;
}

ScriptedServer::Reply ScriptedServer::partial(std::string body, size_t first, size_t total, std::string extraHeaders) {
    Reply r;
    // The range end is inclusive: 50 bytes from offset 100 give "bytes 100-149/".
    r.head = "HTTP/1.1 206 Partial Content\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\nContent-Range: bytes " + std::to_string(first) + "-" + std::to_string(first + body.size() - 1) + "/" +
             std::to_string(total) + "\r\n" + extraHeaders + "Connection: close\r\n";
    r.body = std::move(body);
    return r;
}

ScriptedServer::ScriptedServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port stays zero, so the kernel picks a free one, read back below.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listenFd_, 64);
    socklen_t len = sizeof a;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
}

// Shutting the socket down wakes the blocked accept4, which ends serve(). The descriptor is closed
// only after the join, so its number can't be reused while the thread still holds it.
ScriptedServer::~ScriptedServer() {
    ::shutdown(listenFd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
}

void ScriptedServer::push(Reply reply) {
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(reply));
}

std::string ScriptedServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> ScriptedServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string ScriptedServer::requestHeader(size_t index, const std::string& name) const {
    std::lock_guard lock(mutex_);
    if (index >= requests_.size()) return {};
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    // Lower-casing keeps every offset, so positions found here also fit the original text. The
    // leading line break stops "Range" from matching inside "If-Range:".
    const std::string head = lower(requests_[index]), key = "\r\n" + lower(name) + ":";
    const size_t at = head.find(key);
    if (at == std::string::npos) return {};
    size_t b = at + key.size(), e = head.find("\r\n", b);
    while (b < e && requests_[index][b] == ' ') ++b;
    return requests_[index].substr(b, e - b);
}

void ScriptedServer::serve() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;  // shut down
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::string head;
        char buf[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) break;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<size_t>(n));
        }
        Reply reply;
        {
            std::lock_guard lock(mutex_);
            // Recorded even when the client timed out or hung up early, so such a connection uses
            // up a reply too.
            requests_.push_back(head);
            if (!replies_.empty()) {
                reply = std::move(replies_.front());
                replies_.pop_front();
            } else {
                reply.head = "HTTP/1.1 500 No Reply Scripted\r\nContent-Length: 0\r\nConnection: close\r\n";
            }
        }
        std::string out = reply.head + "\r\n" + reply.body.substr(0, reply.cutAfter);
        for (size_t sent = 0; sent < out.size();) {
            // send may take only part of the data, and MSG_NOSIGNAL turns a vanished client into
            // an error instead of a fatal SIGPIPE.
            const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
}

}  // namespace testsupport
