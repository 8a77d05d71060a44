// The online tests' fixture and their main: the log of the whole run is kept and, at the end,
// searched for every secret a test registered.
#include "tests/online/OnlineFixture.h"

#include <chrono>
#include <mutex>
#include <set>

#include "host/base/HostExports.h"
#include "host/base/AppSettings.h"
#include "host/online/BackendServices.h"
#include "host/online/FaceBookCommonLogin.h"
#include "host/online/FaceBookSDKData.h"

namespace online_test {
namespace {

// Two parts share this code. A log sink appends lines to one process-wide record under its mutex,
// and the environment's TearDown compares them with the registered secrets. The fixture builds a
// world, a local back-end on its own thread and a Lua environment for each test, then takes them
// down in a fixed order. Tests move time only by running frames: runUntil also waits for network
// activity, runSeconds counts engine time alone.
struct RunLog {
    std::mutex lock;
    std::vector<std::string> lines;
    std::set<std::string> secrets;
};

// A function-local static is built on first use, so the sink and the test constructors can reach
// it without relying on static initialisation order.
RunLog& runLog() {
    static RunLog r;
    return r;
}

class SecretCheck : public ::testing::Environment {
public:
    void SetUp() override {
        sink_ = engine::Log::addSink([](engine::LogLevel, std::string_view text) {
            std::lock_guard g(runLog().lock);
            runLog().lines.emplace_back(text);
        });
    }
    void TearDown() override {
        // The sink goes first because it takes the same non-recursive mutex: a line logged on this
        // thread during the search would lock it twice.
        engine::Log::removeSink(sink_);
        RunLog& r = runLog();
        std::lock_guard g(r.lock);
        for (const auto& line : r.lines)
            for (const auto& s : r.secrets)
                if (line.find(s) != std::string::npos) ADD_FAILURE() << "a secret reached the log: " << line;
    }

private:
    int sink_ = 0;
};

std::shared_ptr<const luabind::Exporter> exports() {
    static std::shared_ptr<const luabind::Exporter> ex = [] {
        auto e = std::make_shared<luabind::Exporter>();
        luabind::ExportEngineClasses(*e);
        ExportHostClasses(*e);
        return e;
    }();
    return ex;
}

}  // namespace

// Fixtures register the same constants for each test and the set keeps one copy. The search comes
// last, so a secret may be registered after the line that shows it.
void registerSecret(const std::string& secret) {
    if (secret.size() < 8) return;  // too short to search for meaningfully
    std::lock_guard g(runLog().lock);
    runLog().secrets.insert(secret);
}

tools::BackendDevOptions LocalBackend::defaults() {
    tools::BackendDevOptions o;
    o.cloudFolder = SLOT_CLOUD_DIR;
    return o;
}

LocalBackend::LocalBackend(tools::BackendDevOptions options) : server(std::move(options)) {
    // Binding before the thread starts reports a failure on the test's thread and leaves thread_
    // not joinable, which the destructor checks.
    if (!server.bind()) {
        ADD_FAILURE() << server.error();
        return;
    }
    thread_ = std::thread([this] { server.listen(); });
    // Waiting for a thread to start is not waiting for time: bounded, no sleep in the test itself.
    for (int i = 0; i < 5000 && !server.running(); ++i) std::this_thread::yield();
}

LocalBackend::~LocalBackend() {
    // Stopping ends listen(), without which join() would not return.
    server.stop();
    if (thread_.joinable()) thread_.join();
}

OnlineTest::OnlineTest() : web(&world) {
    world.makeCurrent();
    backend = std::make_unique<LocalBackend>();
    pointAt(backend->server.url());
    // These singletons outlive a test, so a sign-in left by the previous one has to be cleared.
    FaceBookCommonLogin::Instance().bLoginSuccess = false;
    FaceBookCommonLogin::Instance().mLoginFinishEvent = nullptr;
    FaceBookSDKData::Instance().mFaceBookInfo.reset();
    env = std::make_unique<luabind::LuaEnv>();
    env->Install(exports());
}

OnlineTest::~OnlineTest() {
    // The services may still point at held, a member about to be destroyed.
    BackendServices::Instance().useTransport(nullptr);
    env.reset();
    web.closeIdleConnections();
    backend.reset();
}

void OnlineTest::pointAt(const std::string& endpoint) {
    AppSettings& s = AppSettings::Instance();
    s.resetDefaults("");
    std::string error;
    s.set("deviceId", "device-under-test", error);
    s.set(BackendServices::kTitleId, "A1B2C", error);
    s.set(BackendServices::kEndpoint, endpoint, error);
    s.set("timeZone", "Asia/Shanghai", error);
    BackendServices::Instance().useTransport(nullptr);
}

void OnlineTest::useHeldTransport() { BackendServices::Instance().useTransport(&held); }

bool OnlineTest::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Checked before each frame and once more after the last, so a condition that already
        // holds costs no frame and a result from the final frame counts.
        if (done()) return true;
        world.runFrame();
        // Frames advance a fixed-step clock, so without this wait they could run out before a real
        // socket answers.
        web.waitForActivity(20);
    }
    return done();
}

void OnlineTest::runSeconds(double seconds) {
    // The slack absorbs rounding in the summed steps, which could otherwise cost one extra frame.
    const double end = world.time().time + seconds;
    while (world.time().time < end - 1e-9) world.runFrame();
}

void OnlineTest::run(const std::string& code) {
    auto r = env->DoString(code, "test");
    ASSERT_TRUE(r.ok) << r.error;
}

luabind::LuaTable OnlineTest::globals() {
    lua_State* L = env->L();
    lua_pushglobaltable(L);
    luabind::LuaTable t = luabind::LuaTable::fromStack(L, -1);
    // Restores the stack height, since predicates polled by runUntil come through here again and
    // again.
    lua_pop(L, 1);
    return t;
}

}  // namespace online_test

// GoogleTest owns the environment, and a failure added in its TearDown still makes the run fail.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new online_test::SecretCheck);
    return RUN_ALL_TESTS();
}
