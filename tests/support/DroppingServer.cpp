// Blocking sockets, one thread per connection; stop() shuts every socket down to wake them.
#include "tests/support/DroppingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace testsupport {

// Accepts loopback connections on one thread and parses HTTP requests on a further thread for each
// connection. Each complete request is recorded and numbered under the mutex, then either answered
// through the callback or ended by closing its socket. The request log, the drop set, the open
// descriptors and the thread list share that mutex, and the destructor relies on stopping the
// acceptor before it touches the connections.
DroppingServer::DroppingServer(Answer answer) : answer_(std::move(answer)) {
    if (!answer_) answer_ = [](const Request&) { return std::string("ok"); };
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port stays 0 from the zero-initialised struct, so the system picks a free one, which
    // getsockname then reads back.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listenFd_, SOMAXCONN) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("DroppingServer: cannot listen on 127.0.0.1");
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

DroppingServer::~DroppingServer() {
    stopping_ = true;
    shutdown(listenFd_, SHUT_RDWR);
    // Once the acceptor has ended, open_ and threads_ can't gain entries, so the loops below reach
    // them all.
    acceptor_.join();
    close(listenFd_);
    {
        // Released before the joins, because serve needs the mutex to finish.
        std::lock_guard lock(mutex_);
        for (int fd : open_) shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : threads_) t.join();
}

std::string DroppingServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void DroppingServer::dropRequests(std::set<int> numbers) {
    std::lock_guard lock(mutex_);
    drops_ = std::move(numbers);
}

std::vector<DroppingServer::Request> DroppingServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void DroppingServer::acceptLoop() {
    while (!stopping_) {
        const int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        // Registering the descriptor and its thread under one lock keeps serve from removing fd
        // before it has been added.
        std::lock_guard lock(mutex_);
        if (stopping_) {
            close(fd);
            break;
        }
        ++accepted_;
        open_.push_back(fd);
        threads_.emplace_back([this, fd] { serve(fd); });
    }
}

void DroppingServer::serve(int fd) {
    std::string in;
    char buf[16384];
    auto fill = [&] {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        in.append(buf, static_cast<size_t>(n));
        return true;
    };
    for (;;) {
        size_t end;
        while ((end = in.find("\r\n\r\n")) == std::string::npos)
            if (!fill()) goto done;
        {
            const std::string head = in.substr(0, end);
            Request req;
            const size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
            req.method = head.substr(0, sp1);
            req.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
            size_t length = 0;
            std::string lower = head;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            // The lowercase copy has the same length as head, so an offset found in it is valid
            // there too; 17 is the length of the searched text, line break included.
            if (size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos)
                length = std::stoul(head.substr(at + 17));
            while (in.size() < end + 4 + length)
                if (!fill()) goto done;
            req.body = in.substr(end + 4, length);
            // Bytes past the body belong to the next request and stay in the buffer. With end = 50
            // and length = 5, the body is bytes 54 to 58 and 59 bytes are removed.
            in.erase(0, end + 4 + length);
            bool drop;
            {
                std::lock_guard lock(mutex_);
                received_.push_back(req);
                // Counted after the push, so the first request is number 1, across all
                // connections.
                drop = drops_.count(static_cast<int>(received_.size())) > 0;
            }
            if (drop) break;
            // Called without the lock, so requests on different connections may run the callback
            // at the same time.
            const std::string body = answer_(req);
            const std::string out = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n" + body;
            if (send(fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) break;
        }
    }
done:
    std::lock_guard lock(mutex_);
    // Taken off the list before close and under the lock, so the destructor can't shut down a
    // descriptor number that has since been reused.
    open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
    close(fd);
}

}  // namespace testsupport
