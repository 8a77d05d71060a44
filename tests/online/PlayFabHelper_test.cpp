// Back-end steps under the watchdog: exactly one answer per request, the fields each login sends,
// the server time, and the social and games-service logins that make no request on failure.
#include <gtest/gtest.h>

#include "host/base/AppSettings.h"
#include "host/online/BackendServices.h"
#include "host/online/PlayFabHelper.h"
#include "host/online/TimeUtility.h"
#include "tests/online/OnlineFixture.h"

namespace online_test {
namespace {

// Sends logins and time requests through the held transport, releases canned answers by hand and
// moves the engine clock past the watchdog to count how often the callbacks fire. failInto turns
// the failure callback into counters that tell a null error from a filled one. A test has to
// install the held transport before it makes a request, and answers go to the oldest pending
// request first. The last test leaves the held transport out and talks to the local back-end.
constexpr const char* kLoginAnswer =
    R"({"code":200,"status":"OK","data":{"SessionTicket":"S-TICKET-ABCDEFGH","PlayFabId":"P42","NewlyCreated":false,"EntityToken":{"EntityToken":"E-TOKEN-ABCDEFGH"}}})";
constexpr const char* kErrorAnswer =
    R"({"code":400,"status":"BadRequest","error":"InvalidParams","errorCode":1000,"errorMessage":"bad"})";

class PlayFabHelperTest : public OnlineTest {
protected:
    PlayFabHelperTest() {
        // Both values sit in kLoginAnswer, so the search at the end of the run covers the canned
        // logins too.
        registerSecret("S-TICKET-ABCDEFGH");
        registerSecret("E-TOKEN-ABCDEFGH");
    }
    struct Outcome {
        int successes = 0, failures = 0, nullFailures = 0;
        std::string lastError;
    };
    // The callback holds a reference, so the Outcome must outlive the frames in which it may fire.
    // Null failures count in both counters and leave lastError untouched.
    PlayFabHelper::Failure failInto(Outcome& o) {
        return [&o](const backend::BackendError* e) {
            ++o.failures;
            if (!e) ++o.nullFailures;
            else o.lastError = e->error;
        };
    }
};

TEST_F(PlayFabHelperTest, AnswerAfterTheWatchdogIsDroppedAndTheScriptsSawOneNullFailure) {
    useHeldTransport();
    Outcome o;
    PlayFabHelper::LoginWithGuest([&](const backend::LoginResult&) { ++o.successes; }, failInto(o));
    // 5.9 s and then 6.1 s bracket the watchdog: silent at the first, one null failure by the
    // second.
    runSeconds(5.9);
    EXPECT_EQ(o.failures, 0);
    runSeconds(0.2);
    EXPECT_EQ(o.nullFailures, 1);
    // The request is still held although its caller has been told of the timeout; this late
    // success must change neither counter.
    held.answer(200, kLoginAnswer);
    runSeconds(1);
    EXPECT_EQ(o.successes, 0);
    EXPECT_EQ(o.failures, 1);
}

TEST_F(PlayFabHelperTest, ErrorWithinTheWatchdogPassesAtOnceAndTheWatchdogThenDoesNothing) {
    useHeldTransport();
    Outcome o;
    PlayFabHelper::LoginWithGuest([&](const backend::LoginResult&) { ++o.successes; }, failInto(o));
    runSeconds(1);
    held.answer(400, kErrorAnswer);
    // No frame runs between the answer and this check, so the error has to arrive inside answer()
    // itself.
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(o.lastError, "InvalidParams");
    runSeconds(10);
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(o.nullFailures, 0);
    EXPECT_FALSE(log.containsSubstring("InvalidParams")) << "logins pass errors on without logging them";
}

TEST_F(PlayFabHelperTest, GuestLoginSendsOnlyTheDeviceIdAndCreateAccount) {
    useHeldTransport();
    Outcome o;
    std::string playFabId;
    PlayFabHelper::LoginWithGuest([&](const backend::LoginResult& r) { playFabId = r.PlayFabId; }, failInto(o));
    ASSERT_EQ(held.pending.size(), 1u);
    // An exact string comparison, so an extra field or another field order fails. TitleId comes
    // from the settings made by pointAt.
    EXPECT_EQ(held.pending.front().request.body, R"({"AndroidDeviceId":"device-under-test","CreateAccount":true,"TitleId":"A1B2C"})");
    held.answer(200, kLoginAnswer);
    EXPECT_EQ(playFabId, "P42");
    // Outlasts the watchdog, so a timeout reported after the success would show up as a failure.
    runSeconds(7);
    EXPECT_EQ(o.failures, 0);
}

TEST_F(PlayFabHelperTest, ServerTimeBecomesATimeStampAndItsErrorIsLoggedFirst) {
    useHeldTransport();
    uint64_t stamp = 0;
    Outcome o;
    PlayFabHelper::GetServerTime([&](uint64_t s) { stamp = s; }, failInto(o));
    held.answer(200, R"({"code":200,"status":"OK","data":{"Time":"2026-12-23T21:00:05.1234567Z"}})");
    // 21:00:05.1234567 UTC becomes whole seconds; the fraction is dropped, not rounded up.
    EXPECT_EQ(stamp, 1798059605u);

    PlayFabHelper::GetServerTime([&](uint64_t) {}, failInto(o));
    held.answer(401, R"({"code":401,"status":"Unauthorized","error":"NotAuthenticated","errorCode":1074,"errorMessage":"no ticket"})");
    EXPECT_EQ(o.failures, 1);
    // Unlike the logins, this step writes the error to the log, with path, name, code and HTTP
    // status, besides calling the failure callback.
    EXPECT_TRUE(log.containsSubstring("/Client/GetTime: NotAuthenticated (1074), HTTP 401"));

    PlayFabHelper::GetServerTime(nullptr, nullptr);  // missing callbacks are skipped
    // This time has neither fraction nor zone letter, and there is no callback to receive it; the
    // test passes if nothing breaks, also in the seconds after.
    held.answer(200, R"({"code":200,"status":"OK","data":{"Time":"2026-12-23T21:00:05"}})");
    runSeconds(7);
}

TEST_F(PlayFabHelperTest, FailedSocialSignInsAnswerNullAtOnceWithoutARequest) {
    useHeldTransport();
    std::string error;
    AppSettings::Instance().set(BackendServices::kGamesPlayer, "", error);
    Outcome google;
    PlayFabHelper::LoginWithGoogle([&](const backend::LoginResult&) { ++google.successes; }, failInto(google));
    // Far shorter than the watchdog, so the null counted next cannot be a timeout.
    runSeconds(0.1);
    EXPECT_EQ(google.nullFailures, 1);
    EXPECT_TRUE(log.contains("Google Login Failed: Canceled"));
    EXPECT_TRUE(held.pending.empty());
    // Runs past the watchdog to show that it adds no second failure.
    runSeconds(7);
    EXPECT_EQ(google.failures, 1);
}

TEST_F(PlayFabHelperTest, GamesServiceLoginUsesThePlayersIdAsCustomId) {
    useHeldTransport();
    std::string error;
    AppSettings::Instance().set(BackendServices::kGamesPlayer, "g-player-7", error);
    BackendServices::Instance().useTransport(&held);
    std::string playFabId;
    Outcome o;
    PlayFabHelper::LoginWithGoogle([&](const backend::LoginResult& r) { playFabId = r.PlayFabId; }, failInto(o));
    // A guest login has its request pending as soon as the call returns; here the sign-in comes
    // first and is given frames to finish.
    runSeconds(0.1);
    ASSERT_EQ(held.pending.size(), 1u);
    EXPECT_EQ(held.pending.front().request.body, R"({"CustomId":"g-player-7","CreateAccount":true,"TitleId":"A1B2C"})");
    held.answer(200, kLoginAnswer);
    EXPECT_EQ(playFabId, "P42");
}

TEST_F(PlayFabHelperTest, GuestLoginAndServerTimeAgainstTheLocalBackend) {
    std::optional<backend::LoginResult> login;
    Outcome o;
    PlayFabHelper::LoginWithGuest([&](const backend::LoginResult& r) { login = r; }, failInto(o));
    // Stops on a failure as well, so a refused login ends the wait at once and not after the full
    // frame limit.
    ASSERT_TRUE(runUntil([&] { return login || o.failures; }));
    ASSERT_TRUE(login);
    registerSecret(login->SessionTicket);
    registerSecret(login->EntityToken);
    // The fixture starts a new back-end for each test, so this device has no account yet.
    EXPECT_TRUE(login->NewlyCreated);
    uint64_t stamp = 0;
    PlayFabHelper::GetServerTime([&](uint64_t s) { stamp = s; }, failInto(o));
    ASSERT_TRUE(runUntil([&] { return stamp != 0 || o.failures; }));
    // Read after the answer on the same machine, so the stamp cannot be later; 60 s allows for a
    // slow run.
    const uint64_t now = TimeUtility::GetTimeStampFromUTCTime(TimeUtility::UtcNow());
    EXPECT_LE(stamp, now);
    EXPECT_GE(stamp + 60, now);
}

}  // namespace
}  // namespace online_test
