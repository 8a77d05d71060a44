// Shared fixture of the online tests: a current world on the fixed-step clock with web requests,
// the local back-end on 127.0.0.1, settings pointing at it, a Lua environment with the host
// exports, and a transport whose answers the test releases by hand. Every secret a test sees is
// registered, and the program's last check greps every log line written for them.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/WebRequestSystem.h"
#include "luabind/Luabind.h"
#include "services/http/HttpTransport.h"
#include "tools/BackendDevServer.h"

namespace online_test {

// Remembers a session ticket, entity token or access token that must never reach a log line.
void registerSecret(const std::string& secret);

// A transport that keeps each request until the test answers it.
class HeldTransport : public services::HttpTransport {
public:
    struct Pending {
        services::HttpRequest request;
        ReplyFn reply;
    };
    void send(services::HttpRequest request, ReplyFn onReply) override {
        pending.push_back({std::move(request), std::move(onReply)});
    }
    // Answers the oldest request with an HTTP status and body.
    void answer(long status, std::string body) {
        ASSERT_FALSE(pending.empty());
        Pending p = std::move(pending.front());
        pending.pop_front();
        services::HttpReply r;
        r.status = status;
        r.body = std::move(body);
        p.reply(r);
    }
    std::deque<Pending> pending;
};

class LocalBackend {
public:
    explicit LocalBackend(tools::BackendDevOptions options = defaults());
    ~LocalBackend();
    static tools::BackendDevOptions defaults();
    tools::BackendDevServer server;

private:
    std::thread thread_;
};

class OnlineTest : public ::testing::Test {
protected:
    OnlineTest();
    ~OnlineTest() override;

    bool runUntil(const std::function<bool()>& done, int maxFrames = 3000);
    // Runs frames for `seconds` of engine time.
    void runSeconds(double seconds);
    // Settings back to defaults pointing the back-end at `endpoint`.
    void pointAt(const std::string& endpoint);
    void useHeldTransport();

    // Runs a chunk that must succeed.
    void run(const std::string& code);
    luabind::LuaTable globals();

    engine::LogCapture log;
    engine::World world;
    engine::WebRequestSystem web;
    HeldTransport held;
    std::unique_ptr<LocalBackend> backend;
    std::unique_ptr<luabind::LuaEnv> env;
};

}  // namespace online_test
