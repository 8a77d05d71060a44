// The back-end client against the local back-end and against bad answers: envelopes, sessions,
// accounts across restarts, names, cloud functions, transport failures and TLS trust.
#include <gtest/gtest.h>

#include <optional>

#include "host/base/AppSettings.h"
#include "host/online/BackendServices.h"
#include "tests/online/OnlineFixture.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCerts.h"

namespace online_test {
namespace {

using backend::BackendError;
using backend::CallResult;
using backend::LoginResult;

// Turns the client's callbacks into plain return values: a helper starts the request, waits in
// runUntil until a callback has stored the outcome, then returns it.
class BackendClientTest : public OnlineTest {
protected:
    // Looked up on each use rather than kept, because tests point the services at other servers or
    // reset them midway.
    backend::BackendClient& client() { return BackendServices::Instance().client(); }

    // Gives an empty optional when the login fails. The failure is already recorded by then, so
    // callers assert on the result before they read it.
    std::optional<LoginResult> login(const std::string& customId) {
        std::optional<LoginResult> out;
        bool failed = false;
        client().LoginWithCustomID(
            customId, true,
            [&](const LoginResult& r) {
                // Both tokens are registered before the result is stored, so this is done by the
                // time the wait ends.
                registerSecret(r.SessionTicket);
                registerSecret(r.EntityToken);
                out = r;
            },
            [&](const BackendError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                failed = true;
            });
        // A refusal ends the wait as well, so a failed login need not use up the time allowed.
        EXPECT_TRUE(runUntil([&] { return out || failed; }));
        return out;
    }
    // Unlike login(), this does not count a refused call as a test failure; the caller judges ok
    // and error. If no answer comes, the wait fails the test and a default CallResult is returned.
    CallResult call(const std::string& method, const std::string& body) {
        std::optional<CallResult> out;
        client().call(method, body, [&](CallResult& r) { out = r; });
        EXPECT_TRUE(runUntil([&] { return out.has_value(); }));
        return out.value_or(CallResult{});
    }
};

TEST(BackendAnswer, EveryMalformedAnswerIsOneErrorRecordSayingWhatWasWrong) {
    struct Case {
        const char* what;
        long status;
        // Non-zero means the request got no HTTP answer, which is why status is 0 in that row.
        int transportCode;
        std::string body;
        const char* error;
        // Only a fragment is looked for, so the rest of the message can be reworded freely.
        const char* messagePart;
    } cases[] = {
        {"not JSON", 200, 0, "{\"code\":200,", "InvalidAnswer", "not JSON"},
        {"HTML 500 page", 500, 0, "<html><body>Internal error</body></html>", "InvalidAnswer", "not JSON"},
        {"array instead of envelope", 200, 0, "[1,2]", "InvalidAnswer", "not a back-end envelope"},
        {"envelope without data", 200, 0, R"({"code":200,"status":"OK"})", "InvalidAnswer", "no data object"},
        {"code disagrees with HTTP status", 200, 0, R"({"code":400,"status":"BadRequest","data":{}})", "InvalidAnswer",
         "disagrees with the HTTP status 200"},
        {"transport failure", 0, 7, "", "ConnectionError", "Couldn't connect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services::HttpReply reply;
        reply.status = c.status;
        reply.transportCode = c.transportCode;
        reply.body = c.body;
        if (c.transportCode) reply.transportError = "Couldn't connect to server";
        // Called directly on hand-made replies, so these cases need no server and no session.
        CallResult r = backend::BackendClient::readAnswer("/Client/GetTime", reply);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.error, c.error);
        // The code reported is that of the HTTP reply, not the envelope: the row with 400 inside a
        // 200 reply expects 200.
        EXPECT_EQ(r.error.httpCode, c.status);
        EXPECT_NE(r.error.errorMessage.find(c.messagePart), std::string::npos) << r.error.errorMessage;
        EXPECT_NE(r.error.GenerateErrorReport().find("/Client/GetTime"), std::string::npos);
    }
}

TEST(BackendAnswer, ErrorEnvelopeKeepsNameCodeDetailsAndRetryAfter) {
    services::HttpReply reply;
    // Has to equal the code in the envelope; otherwise the answer would count as InvalidAnswer and
    // the service's own error would be lost.
    reply.status = 429;
    reply.body = R"({"code":429,"status":"TooManyRequests","error":"APIClientRequestRateLimitExceeded","errorCode":1199,
        "errorMessage":"slow down","retryAfterSeconds":3,"errorDetails":{"DisplayName":["too short","bad"]}})";
    CallResult r = backend::BackendClient::readAnswer("/Client/UpdateUserTitleDisplayName", reply);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.httpCode, 429);
    EXPECT_EQ(r.error.httpStatus, "TooManyRequests");
    EXPECT_EQ(r.error.error, "APIClientRequestRateLimitExceeded");
    EXPECT_EQ(r.error.errorCode, 1199);
    EXPECT_EQ(r.error.retryAfterSeconds, 3);
    EXPECT_EQ(r.error.errorDetails.at("DisplayName"), (std::vector<std::string>{"too short", "bad"}));
    const std::string report = r.error.GenerateErrorReport();
    // The last part shows how details are written out: the field, a colon, then its messages
    // joined by spaces.
    for (const char* part : {"APIClientRequestRateLimitExceeded", "1199", "429", "slow down", "retry after 3 s", "DisplayName: too short bad"})
        EXPECT_NE(report.find(part), std::string::npos) << part << " missing from " << report;
}

TEST_F(BackendClientTest, FirstLoginCreatesTheAccountAndASecondFindsItAcrossRestarts) {
    // Declared before the servers are started because its file carries the account from one server
    // to the next.
    testsupport::TempDir dir;
    auto options = LocalBackend::defaults();
    options.database = dir.file("accounts.db");
    backend = std::make_unique<LocalBackend>(options);
    pointAt(backend->server.url());
    auto first = login("player-1");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->NewlyCreated);
    EXPECT_TRUE(first->LastLoginTime);  // a first login names its own time
    EXPECT_FALSE(first->EntityToken.empty());

    // The kept-alive connections lead to the server about to be replaced, so they are closed
    // first.
    web.closeIdleConnections();
    // The new server is built before the assignment destroys the old one, so for a moment both
    // exist with the same database path.
    backend = std::make_unique<LocalBackend>(options);
    pointAt(backend->server.url());
    auto second = login("player-1");
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->NewlyCreated);
    // The same id from a new server object shows that the account was read back from the file.
    EXPECT_EQ(second->PlayFabId, first->PlayFabId);
    EXPECT_TRUE(second->LastLoginTime);
    EXPECT_EQ(backend->server.accountCount(), 1);
}

TEST_F(BackendClientTest, LoginsCarryTheTitleAndCallsAfterThemTheTicket) {
    // From here requests wait in held.pending until the test answers them, so they can be
    // inspected before any reply.
    useHeldTransport();
    client().LoginWithAndroidDeviceID("dev-9", true, nullptr, nullptr);
    ASSERT_EQ(held.pending.size(), 1u);
    // A reference into the pending list, good only until held.answer() below takes the request
    // out.
    const auto& login = held.pending.front().request;
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.url, backend->server.url() + "/Client/LoginWithAndroidDeviceID");
    // Compared as text, so the order of the fields matters too. The caller passes no title; the
    // client adds TitleId.
    EXPECT_EQ(login.body, R"({"AndroidDeviceId":"dev-9","CreateAccount":true,"TitleId":"A1B2C"})");
    for (const auto& [name, value] : login.headers) EXPECT_NE(name, "X-Authorization");
    // Delivers the ticket the client must keep. The call after it checks that exactly this text is
    // sent back.
    held.answer(200, R"({"code":200,"status":"OK","data":{"SessionTicket":"TICKET-0123456789","PlayFabId":"P1","NewlyCreated":true}})");
    registerSecret("TICKET-0123456789");

    client().GetTime(nullptr, nullptr);
    ASSERT_EQ(held.pending.size(), 1u);
    // Stays false both when the header is absent and when it carries another value.
    bool sent = false;
    for (const auto& [name, value] : held.pending.front().request.headers)
        if (name == "X-Authorization") sent = value == "TICKET-0123456789";
    EXPECT_TRUE(sent);
}

TEST_F(BackendClientTest, EndpointDefaultsToTheTitlesHost) {
    backend::BackendClient c(held, {"F00D1", "", ""});
    // The title id becomes the first part of the host name with its capitals kept.
    EXPECT_EQ(c.endpoint(), "https://F00D1.playfabapi.com");
}

TEST_F(BackendClientTest, CallsWithoutAValidTicketAreRefused) {
    // No login has happened in this test yet, so the client has no ticket to send.
    CallResult r = call("GetTime", "{}");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.httpCode, 401);
    EXPECT_EQ(r.error.error, "NotAuthenticated");
    ASSERT_TRUE(login("player-2"));
    EXPECT_TRUE(call("GetTime", "{}").ok);
}

TEST_F(BackendClientTest, DisplayNamesTakeThreeToTwentyFiveCharactersAndATakenOneIsRefused) {
    ASSERT_TRUE(login("name-a"));
    // The first four names have 2, 3, 25 and 26 characters, one on each side of both limits. The
    // fifth is valid and is wanted by a second player later.
    struct Case {
        const char* name;
        bool ok;
        const char* error;
    } cases[] = {{"ab", false, "InvalidParams"}, {"abc", true, ""}, {"abcdefghijklmnopqrstuvwxy", true, ""},
                 {"abcdefghijklmnopqrstuvwxyz", false, "InvalidParams"}, {"Shared###7", true, ""}};
    // All names go to the same player, each accepted one replacing the last. "Shared###7" must
    // stay at the end so that it is the name still held after the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is pasted into the JSON unescaped, so a new row must not contain quotes or
        // backslashes.
        CallResult r = call("UpdateUserTitleDisplayName", std::string(R"({"DisplayName":")") + c.name + "\"}");
        EXPECT_EQ(r.ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.error.error, c.error);
            EXPECT_EQ(r.error.errorDetails.count("DisplayName"), 1u);
        }
    }
    // Logging in again swaps the client's ticket, so the next call comes from the second player.
    ASSERT_TRUE(login("name-b"));
    CallResult taken = call("UpdateUserTitleDisplayName", R"({"DisplayName":"Shared###7"})");
    EXPECT_FALSE(taken.ok);
    EXPECT_EQ(taken.error.error, "NameNotAvailable");
    EXPECT_EQ(taken.error.errorCode, 1058);
}

TEST_F(BackendClientTest, CloudFunctionsAnswerTheirResultAndAScriptErrorInsideIt) {
    ASSERT_TRUE(login("cloud-1"));
    std::optional<backend::ExecuteCloudScriptResult> hello, failing;
    // Both calls are started before the wait, so their answers may come in either order. With no
    // error callback, a call that fails outright leaves its optional empty and shows up as a
    // failed wait.
    client().ExecuteCloudScript("Hello", R"({"name":"Ann"})", true, [&](const auto& r) { hello = r; }, nullptr);
    client().ExecuteCloudScript("Fail", "", true, [&](const auto& r) { failing = r; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return hello && failing; }));
    // Searched as raw JSON text, so spacing counts. "Ann" comes from the argument, which shows
    // that it reached the function.
    EXPECT_NE(hello->FunctionResult.find(R"("greeting":"Hello, Ann!")"), std::string::npos) << hello->FunctionResult;
    EXPECT_NE(hello->FunctionResult.find(R"("coins":1000)"), std::string::npos) << hello->FunctionResult;
    ASSERT_EQ(hello->Logs.size(), 1u);
    EXPECT_EQ(hello->Logs[0].Level, "Info");
    EXPECT_FALSE(hello->Error);
    // The script's failure came through the success callback: the call itself worked, and the
    // exception is part of its result.
    ASSERT_TRUE(failing->Error);
    EXPECT_EQ(failing->Error->Error, "CloudScriptException");
    EXPECT_NE(failing->Error->Message.find("failed on purpose"), std::string::npos);
    EXPECT_NE(failing->Error->StackTrace.find("demo.lua"), std::string::npos);
}

TEST_F(BackendClientTest, CloudSandboxHasNoSystemLibrariesAndAnInstructionLimit) {
    testsupport::TempDir dir;
    // Probe returns the names of the globals it finds, joined by commas. Spin never returns, so
    // only the instruction limit can end it.
    dir.write("probe.lua", R"(
handlers.Probe = function()
    local present = {}
    for _, name in ipairs({"os", "io", "package", "debug", "load", "loadfile", "dofile", "require"}) do
        if _G[name] ~= nil then present[#present + 1] = name end
    end
    return table.concat(present, ",")
end
handlers.Spin = function() while true do end end
)");
    auto options = LocalBackend::defaults();
    options.cloudFolder = dir.path();
    // Without a limit Spin would keep running and its answer would never come.
    options.cloudInstructionLimit = 100000;
    backend = std::make_unique<LocalBackend>(options);
    pointAt(backend->server.url());
    ASSERT_TRUE(login("sandbox"));
    std::optional<backend::ExecuteCloudScriptResult> probe, spin;
    client().ExecuteCloudScript("Probe", "", true, [&](const auto& r) { probe = r; }, nullptr);
    client().ExecuteCloudScript("Spin", "", true, [&](const auto& r) { spin = r; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return probe && spin; }));
    // FunctionResult holds JSON text, so a string arrives with its quotes; any library found would
    // be named between them.
    EXPECT_EQ(probe->FunctionResult, "\"\"") << "libraries present in the sandbox";
    ASSERT_TRUE(spin->Error);
    EXPECT_EQ(spin->Error->Error, "CloudScriptExecutionLimitExceeded");
}

TEST_F(BackendClientTest, FaultSwitchesGiveOneFailureEach) {
    ASSERT_TRUE(login("faults"));
    // This switch holds until it is cleared, so it must go back to 0 before the next fault is
    // tried.
    backend->server.faults().status = 503;
    CallResult status = call("GetTime", "{}");
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.error.httpCode, 503);
    backend->server.faults().status = 0;
    // Counts down by itself: the last call succeeds with no reset. As only one request is dropped,
    // a silent resend by the client would have hidden the failure.
    backend->server.faults().dropNext = 1;
    CallResult dropped = call("GetTime", "{}");
    EXPECT_FALSE(dropped.ok);
    EXPECT_EQ(dropped.error.httpCode, 0);
    EXPECT_EQ(dropped.error.error, "ConnectionError");
    EXPECT_TRUE(call("GetTime", "{}").ok);
}

TEST_F(BackendClientTest, OversizedAnswersAndUntrustedCertificatesFail) {
    testsupport::LocalServer big;
    big.handle("/Client/GetTime", [](const httplib::Request&, httplib::Response& res) {
        // A well-formed envelope whose Time is 16 MiB plus 16 digits long, so size is the only
        // reason left to refuse it.
        res.set_content(R"({"code":200,"status":"OK","data":{"Time":")" + std::string((16 << 20) + 16, '1') + "\"}}",
                        "application/json");
    });
    pointAt(big.origin());
    CallResult oversized = call("GetTime", "{}");
    EXPECT_FALSE(oversized.ok);
    EXPECT_EQ(oversized.error.error, "ConnectionError");
    EXPECT_NE(oversized.error.errorMessage.find("larger than"), std::string::npos) << oversized.error.errorMessage;

    const auto& certs = testsupport::TestCerts::get();
    auto options = LocalBackend::defaults();
    options.tlsCert = certs.serverCert;
    options.tlsKey = certs.serverKey;
    LocalBackend tls(options);
    pointAt(tls.server.url());
    // Sent through call() because login() would record the expected refusal as a test failure.
    CallResult untrusted = call("LoginWithCustomID", R"({"CustomId":"tls","CreateAccount":true})");
    EXPECT_FALSE(untrusted.ok);
    EXPECT_EQ(untrusted.error.httpCode, 0);
    EXPECT_EQ(untrusted.error.error, "ConnectionError");

    std::string error;
    AppSettings::Instance().set("caFile", certs.caCert, error);
    // The reset follows the new setting so that the services built next pick up the certificate
    // authority; the same login then succeeds.
    BackendServices::Instance().reset();
    CallResult trusted = call("LoginWithCustomID", R"({"CustomId":"tls","CreateAccount":true})");
    EXPECT_TRUE(trusted.ok) << trusted.error.GenerateErrorReport();
    // Both servers are locals of this test, so idle connections to them are closed before they are
    // destroyed at the end of the scope.
    web.closeIdleConnections();
}

}  // namespace
}  // namespace online_test
