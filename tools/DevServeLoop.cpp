// Start and stop of a development server's accept loop without a lost stop.
#include "tools/DevServeLoop.h"

#include <httplib.h>

#include <thread>

namespace tools {

void DevServeLoop::serve(httplib::Server& server) {
    {
        std::lock_guard g(lock_);
        if (stopped_) return;
        serving_ = true;
    }
    server.listen_after_bind();
    std::lock_guard g(lock_);
    done_ = true;
}

void DevServeLoop::stop(httplib::Server& server) {
    {
        std::lock_guard g(lock_);
        if (stopped_) return;  // one caller stops the server: the library's stop() is not repeatable
        stopped_ = true;
        if (!serving_ || done_) return;
    }
    // serve() is on its way into the accept loop, which marks itself running first thing.
    while (!server.is_running()) {
        {
            std::lock_guard g(lock_);
            if (done_) return;
        }
        std::this_thread::yield();
    }
    server.stop();
}

}  // namespace tools
