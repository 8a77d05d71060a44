// Serving a development server on one thread and stopping it from another, in either order.
#pragma once
#include <mutex>

namespace httplib { class Server; }

namespace tools {

// The library's stop() does nothing until the accept loop has started, so a stop that came
// first was lost and the loop then served for ever (a test's join never returned). Here a stop
// before serve() makes serve() return at once, and one during its start waits for the loop to
// run and then ends it.
class DevServeLoop {
public:
    // Serves until stop(); returns at once when stop() came first.
    void serve(httplib::Server& server);
    // Any thread, any time; calls after the first do nothing.
    void stop(httplib::Server& server);

private:
    std::mutex lock_;
    bool stopped_ = false;
    bool serving_ = false;  // serve() is past its check: the accept loop is starting or running
    bool done_ = false;     // serve() has returned
};

}  // namespace tools
