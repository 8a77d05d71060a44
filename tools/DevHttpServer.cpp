// Creation and binding of the development servers' HTTP(S) listener on cpp-httplib.
#include "tools/DevHttpServer.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

namespace tools {
namespace {

// Worker threads started while every existing one is busy, up to a limit; idle ones wait for
// the next connection. Each task is one connection for its whole kept-alive life.
class GrowingTaskQueue : public httplib::TaskQueue {
public:
    explicit GrowingTaskQueue(size_t maxThreads) : max_(std::max<size_t>(1, maxThreads)) {}
    ~GrowingTaskQueue() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(fn));
        if (jobs_.size() > idle_ && threads_.size() < max_) threads_.emplace_back([this] { work(); });
        else wake_.notify_one();
    }
    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();  // no thread is added once stopping
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                ++idle_;
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                --idle_;
                if (jobs_.empty()) return;  // stopping, nothing left to serve
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    const size_t max_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace

std::unique_ptr<httplib::Server> makeDevServer(const DevListenOptions& listen, std::string* error) {
    std::unique_ptr<httplib::Server> server;
    if (!listen.tlsCert.empty() || !listen.tlsKey.empty()) {
        if (listen.tlsCert.empty() || listen.tlsKey.empty()) {
            *error = "HTTPS needs both a certificate (--tls-cert) and a key (--tls-key)";
            return nullptr;
        }
        server = std::make_unique<httplib::SSLServer>(listen.tlsCert.c_str(), listen.tlsKey.c_str());
    } else {
        server = std::make_unique<httplib::Server>();
    }
    if (!server->is_valid()) {
        *error = "cannot load the certificate " + listen.tlsCert + " or the key " + listen.tlsKey;
        return nullptr;
    }
    server->set_tcp_nodelay(true);
    const size_t maxConnections = listen.maxConnections;
    server->new_task_queue = [maxConnections] { return new GrowingTaskQueue(maxConnections); };
    return server;
}

int bindDevServer(httplib::Server& server, const DevListenOptions& listen, std::string* error) {
    // The library listens with a backlog of 5, compiled in. A client opening its connections
    // per host at once then overflows the accept queue whenever the accept loop is slow to
    // run; the kernel drops the SYN and the client retries a second later. Listening again
    // on the bound socket only raises the backlog.
    int listenFd = -1;
    server.set_socket_options([&listenFd](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenFd = sock;
    });
    const int port = listen.port == 0 ? server.bind_to_any_port(listen.host.c_str())
                     : server.bind_to_port(listen.host.c_str(), listen.port) ? listen.port
                                                                             : -1;
    server.set_socket_options([](socket_t) {});
    if (port <= 0) {
        *error = "cannot listen on " + listen.host + ":" + std::to_string(listen.port);
        return -1;
    }
    if (listenFd < 0 || ::listen(listenFd, SOMAXCONN) != 0) {
        *error = "cannot raise the listen backlog on " + listen.host + ":" + std::to_string(port);
        return -1;
    }
    return port;
}

std::string devServerUrl(const DevListenOptions& listen, int port) {
    return std::string(listen.tlsCert.empty() ? "http://" : "https://") + listen.host + ":" + std::to_string(port);
}

std::function<void(const std::string&)> stdoutRequestLog() {
    auto out = std::make_shared<std::mutex>();
    return [out](const std::string& line) {
        std::lock_guard lock(*out);
        std::cout << line << std::endl;
    };
}

bool readDevServerOption(const std::string& arg, const std::function<std::string()>& value, DevListenOptions& listen,
                         DevServerArgs& out) {
    if (arg == "--port") listen.port = std::stoi(value());
    else if (arg == "--port-file") out.portFile = value();
    else if (arg == "--tls-cert") listen.tlsCert = value();
    else if (arg == "--tls-key") listen.tlsKey = value();
    else if (arg == "--quiet") out.quiet = true;
    else return false;
    return true;
}

void writePortFile(const std::string& path, int port) {
    const std::string tmp = path + ".tmp";
    std::ofstream(tmp) << port << "\n";
    std::rename(tmp.c_str(), path.c_str());
}

namespace {
sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}
}  // namespace

void blockStopSignals() {
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void serveUntilSignal(const std::function<void()>& listen, const std::function<void()>& stop) {
    const sigset_t signals = stopSignals();
    std::thread waiter([&stop, signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        stop();
    });
    listen();
    pthread_kill(waiter.native_handle(), SIGTERM);  // wakes the waiter if the server stopped by itself
    waiter.join();
}

}  // namespace tools
