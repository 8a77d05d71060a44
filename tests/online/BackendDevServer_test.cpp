// The local back-end as a client meets it: tickets (unknown, expired on a fixed clock), the login
// fields the service requires and answers, text that is not UTF-8, failed cloud functions, many
// kept-alive clients at once, and a cloud call whose connection drops under it.
#include <gtest/gtest.h>

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <optional>

#include <rapidjson/document.h>

#include "host/online/BackendServices.h"
#include "tests/online/OnlineFixture.h"
#include "tests/support/DroppingServer.h"

namespace online_test {
namespace {

using backend::CallResult;
using Clock = std::chrono::system_clock;

class BackendDevServerTest : public OnlineTest {
protected:
    backend::BackendClient& client() { return BackendServices::Instance().client(); }
    CallResult call(const std::string& method, const std::string& body) {
        std::optional<CallResult> out;
        client().call(method, body, [&](CallResult& r) { out = r; });
        EXPECT_TRUE(runUntil([&] { return out.has_value(); }));
        return out.value_or(CallResult{});
    }
    // Logs in through the client, which keeps the ticket for later calls; the answer's data.
    rapidjson::Document login(const std::string& customId) {
        CallResult r = call("LoginWithCustomID", R"({"CustomId":")" + customId + R"(","CreateAccount":true})");
        EXPECT_TRUE(r.ok) << r.error.GenerateErrorReport();
        rapidjson::Document d;
        d.Parse(r.data.c_str());
        if (d.IsObject() && d.HasMember("SessionTicket")) registerSecret(d["SessionTicket"].GetString());
        return d;
    }
    // A call as sent by hand: the HTTP status and the envelope.
    std::pair<int, rapidjson::Document> raw(const std::string& method, const std::string& body,
                                            const std::string& ticket = {}) {
        httplib::Client c("127.0.0.1", backend->server.port());
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
        auto res = c.Post(("/Client/" + method).c_str(), headers, body, "application/json");
        rapidjson::Document d;
        if (!res) return {0, std::move(d)};
        d.Parse(res->body.c_str());
        return {res->status, std::move(d)};
    }
    void useClock(Clock::time_point start) {
        now = start;
        auto options = LocalBackend::defaults();
        options.ticketLifetime = std::chrono::hours(24);
        options.clock = [this] {
            std::lock_guard lock(clockLock);
            return now;
        };
        web.closeIdleConnections();
        backend = std::make_unique<LocalBackend>(options);
        pointAt(backend->server.url());
    }
    void advance(std::chrono::seconds by) {
        std::lock_guard lock(clockLock);
        now += by;
    }
    std::mutex clockLock;
    Clock::time_point now;
};

TEST_F(BackendDevServerTest, TicketsThatAreUnknownOrExpiredAreInvalidSessionTickets) {
    useClock(Clock::time_point(std::chrono::seconds(1767268800)));  // 2026-01-01 12:00:00 UTC
    auto first = login("ticket-1");
    ASSERT_TRUE(first.IsObject());
    EXPECT_STREQ(first["LastLoginTime"].GetString(), "2026-01-01T12:00:00.000Z");
    advance(std::chrono::hours(1));
    auto second = login("ticket-1");
    EXPECT_STREQ(second["LastLoginTime"].GetString(), "2026-01-01T12:00:00.000Z");  // the login before
    EXPECT_TRUE(call("GetTime", "{}").ok);

    advance(std::chrono::hours(24) - std::chrono::seconds(1));
    EXPECT_TRUE(call("GetTime", "{}").ok) << "still inside its day";
    advance(std::chrono::seconds(1));
    struct Case {
        const char* what;
        std::string ticket;
        const char* error;
        int code;
    };
    const Case cases[] = {
        {"expired", second["SessionTicket"].GetString(), "InvalidSessionTicket", 1100},
        {"forged", std::string(second["PlayFabId"].GetString()) + "-00112233445566778899AABBCCDDEEFF",
         "InvalidSessionTicket", 1100},
        {"none", "", "NotAuthenticated", 1074},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [status, d] = raw("GetTime", "{}", c.ticket);
        EXPECT_EQ(status, 401);
        ASSERT_TRUE(d.IsObject());
        EXPECT_STREQ(d["error"].GetString(), c.error);
        EXPECT_EQ(d["errorCode"].GetInt(), c.code);
    }
}

TEST_F(BackendDevServerTest, RequestsTheServiceWouldRefuseAreInvalidParams) {
    struct Case {
        const char* what;
        std::string method, body, detail;  // detail: the errorDetails field named, if any
    };
    const Case cases[] = {
        {"login without a title", "LoginWithCustomID", R"({"CustomId":"x1","CreateAccount":true})", "TitleId"},
        {"display name not UTF-8", "UpdateUserTitleDisplayName", "{\"DisplayName\":\"Ann\xC3\x28\xFFy\"}", ""},
        {"cloud argument not UTF-8", "ExecuteCloudScript",
         "{\"FunctionName\":\"Hello\",\"FunctionParameter\":{\"name\":\"\xED\xA0\x80\"}}", ""},
        {"overlong encoding", "UpdateUserTitleDisplayName", "{\"DisplayName\":\"\xC0\xAF\x41\x42\"}", ""},
    };
    const std::string ticket = login("utf8-1")["SessionTicket"].GetString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [status, d] = raw(c.method, c.body, ticket);
        EXPECT_EQ(status, 400);
        ASSERT_TRUE(d.IsObject());
        EXPECT_STREQ(d["error"].GetString(), "InvalidParams");
        EXPECT_EQ(d["errorCode"].GetInt(), 1000);
        if (!c.detail.empty()) EXPECT_TRUE(d["errorDetails"].HasMember(c.detail.c_str()));
    }
    // Nothing raw was stored: the player's profile is still valid JSON without a name.
    CallResult profile = call("GetPlayerProfile", "{}");
    ASSERT_TRUE(profile.ok) << profile.error.GenerateErrorReport();
    rapidjson::Document d;
    d.Parse<rapidjson::kParseValidateEncodingFlag>(profile.data.c_str());
    ASSERT_FALSE(d.HasParseError()) << profile.data;
    EXPECT_FALSE(d["PlayerProfile"].HasMember("DisplayName"));
}

TEST_F(BackendDevServerTest, AFailedCloudFunctionCarriesItsErrorAndNoResult) {
    login("cloud-fail");
    CallResult r = call("ExecuteCloudScript", R"({"FunctionName":"Fail"})");
    ASSERT_TRUE(r.ok) << r.error.GenerateErrorReport();
    rapidjson::Document d;
    d.Parse(r.data.c_str());
    EXPECT_TRUE(d.HasMember("Error")) << r.data;
    EXPECT_FALSE(d.HasMember("FunctionResult")) << r.data;
}

// Every request is held on the server until all of them are being answered at once: a server
// that serves fewer connections than its kept-alive clients never gets there.
TEST_F(BackendDevServerTest, TwoHundredKeptAliveClientsAreServedAtOnce) {
    constexpr int kClients = 200;
    std::mutex m;
    std::condition_variable all;
    int inside = 0;
    bool gathered = false;
    auto options = LocalBackend::defaults();
    options.requestLog = [&](const std::string& line) {
        if (line.find("GetTime") == std::string::npos) return;
        std::unique_lock lock(m);
        if (++inside == kClients) all.notify_all();
        // Bounded so that a failing server ends the test instead of hanging it.
        if (all.wait_for(lock, std::chrono::seconds(30), [&] { return inside >= kClients; })) gathered = true;
    };
    backend = std::make_unique<LocalBackend>(options);
    pointAt(backend->server.url());
    const std::string ticket = login("many")["SessionTicket"].GetString();
    std::vector<std::thread> clients;
    std::atomic<int> answered{0};
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&] {
            httplib::Client c("127.0.0.1", backend->server.port());
            c.set_keep_alive(true);
            c.set_read_timeout(60, 0);
            auto res = c.Post("/Client/GetTime", {{"X-Authorization", ticket}}, "{}", "application/json");
            if (res && res->status == 200) ++answered;
        });
    for (auto& t : clients) t.join();
    EXPECT_TRUE(gathered) << inside << " of " << kClients << " requests were served at once";
    EXPECT_EQ(answered.load(), kClients);
}

// The server reads the cloud call on the kept-alive connection of the login and closes it
// unanswered: the script gets one ConnectionError and the function ran once.
TEST_F(BackendDevServerTest, ACloudCallWhoseConnectionDropsFailsOnceAndIsNotSentAgain) {
    testsupport::DroppingServer server([](const testsupport::DroppingServer::Request& r) {
        if (r.path.find("Login") != std::string::npos)
            return std::string(R"({"code":200,"status":"OK","data":{"SessionTicket":"T-0123456789","PlayFabId":"P1","NewlyCreated":false}})");
        return std::string(R"({"code":200,"status":"OK","data":{"FunctionName":"GrantCoins","FunctionResult":{}}})");
    });
    server.dropRequests({2});
    pointAt(server.url(""));
    registerSecret("T-0123456789");
    bool loggedIn = false;
    client().LoginWithCustomID("coins", true, [&](const backend::LoginResult&) { loggedIn = true; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return loggedIn; }));
    int results = 0, errors = 0;
    std::string error;
    client().ExecuteCloudScript("GrantCoins", "{}", true, [&](const auto&) { ++results; }, [&](const backend::BackendError& e) {
        ++errors;
        error = e.error;
    });
    ASSERT_TRUE(runUntil([&] { return results + errors > 0; }));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(error, "ConnectionError");
    size_t cloudCalls = 0;
    for (const auto& r : server.received()) cloudCalls += r.path == "/Client/ExecuteCloudScript";
    EXPECT_EQ(cloudCalls, 1u);
    web.closeIdleConnections();
}

// A seeded server answers a fresh run the same way every time: the same player id and ticket,
// the same server time on a fixed clock, the same draws in a cloud function; another seed (or
// none) gives other ids.
TEST(BackendDevServerSeed, ASeededServerRepeatsItsAnswers) {
    auto answers = [](std::optional<uint64_t> seed) {
        auto options = LocalBackend::defaults();
        options.seed = seed;
        options.clock = [] { return Clock::time_point(std::chrono::seconds(1767268800)); };
        LocalBackend b(options);
        const auto login = b.server.handle("LoginWithCustomID", R"({"TitleId":"T","CustomId":"seeded","CreateAccount":true})", "");
        rapidjson::Document d;
        d.Parse(login.body.c_str());
        EXPECT_EQ(login.status, 200) << login.body;
        const std::string ticket = d["data"]["SessionTicket"].GetString();
        std::string out = login.body;
        // The cloud answers' results (their timings and memory are measurements).
        for (int i = 0; i < 3; ++i) {
            rapidjson::Document r;
            r.Parse(b.server.handle("ExecuteCloudScript", R"({"FunctionName":"Spin"})", ticket).body.c_str());
            const auto& reels = r["data"]["FunctionResult"]["reels"];
            for (const auto& v : reels.GetArray()) out += " " + std::to_string(v.GetInt());
        }
        out += b.server.handle("GetTime", "{}", ticket).body;
        return out;
    };
    const std::string first = answers(7);
    EXPECT_EQ(answers(7), first);
    EXPECT_NE(answers(8), first);
    EXPECT_NE(answers(std::nullopt), answers(std::nullopt));
    EXPECT_NE(first.find("\"PlayFabId\""), std::string::npos) << first;
}

}  // namespace
}  // namespace online_test
