// Social sign-in against a fake Graph server on 127.0.0.1: the token from a setting or from the
// device-login flow, "/me" with and without friends, error answers, cancellation, one sign-in at
// a time, and the social login of the back-end on top of it.
#include <gtest/gtest.h>

#include <atomic>

#include "host/base/AppSettings.h"
#include "host/online/BackendServices.h"
#include "host/online/FaceBookCommonLogin.h"
#include "host/online/FaceBookSDKData.h"
#include "host/online/FaceBookSDKInit.h"
#include "host/online/PlayFabHelper.h"
#include "tests/online/OnlineFixture.h"
#include "tests/support/LocalServer.h"

namespace online_test {
namespace {

// The fake "/me" accepts two bearer tokens, this one and the one below. Tests put this one in the
// setting, while the other is only handed out by the device flow, so a device login that succeeds
// must have used the token it polled for.
constexpr const char* kToken = "EAAG-social-access-token-0001";
constexpr const char* kDeviceToken = "EAAG-device-flow-token-0002";

// The constructor sets up three Graph endpoints, and each test chooses its path by what it passes
// to configure: a token goes straight to "/me", an empty one goes through "/device/login" and
// "/device/login_status" first. Handlers run on the server's threads, which is why the poll
// counter is atomic. The answer text is a plain string, so a test must set it before a sign-in
// starts.
class SocialSignInTest : public OnlineTest {
protected:
    SocialSignInTest() {
        registerSecret(kToken);
        registerSecret(kDeviceToken);
        graph.handle("/me", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string auth = req.get_header_value("Authorization");
            if (auth != std::string("Bearer ") + kToken && auth != std::string("Bearer ") + kDeviceToken) {
                res.status = 400;
                res.set_content(R"({"error":{"message":"Invalid OAuth access token.","type":"OAuthException","code":190,"error_subcode":463}})",
                                "application/json");
                return;
            }
            // A request for the id alone gets the short answer, so a test that changes meAnswer
            // does not affect it.
            if (req.get_param_value("fields") == "id") res.set_content(R"({"id":"1029384756"})", "application/json");
            else res.set_content(meAnswer, "application/json");
        });
        graph.handle("/device/login", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"code":"DEVCODE","user_code":"ABCD-EFGH","verification_uri":"https://example.invalid/device","expires_in":420,"interval":5})",
                            "application/json");
        });
        graph.handle("/device/login_status", [this](const httplib::Request&, httplib::Response& res) {
            // Counts down the polls still to be refused. With 2, the first two polls see 2 and 1
            // and are told to wait, and the third sees 0 and gets the token. Below zero it keeps
            // handing out the token.
            if (pendingPolls-- > 0) {
                res.status = 400;
                res.set_content(R"({"error":{"message":"authorization pending","type":"OAuthException","code":31,"error_subcode":1349174}})",
                                "application/json");
                return;
            }
            res.set_content(std::string(R"({"access_token":")") + kDeviceToken + R"(","expires_in":5183944})", "application/json");
        });
    }
    // The fake server stops at once only when no kept-alive connection waits on it.
    ~SocialSignInTest() override { web.closeIdleConnections(); }
    // The reset comes after all four settings. A test that changes a setting later has to reset
    // again, as the one without a Graph root does. An empty token selects the device login.
    void configure(const std::string& token) {
        std::string error;
        AppSettings& s = AppSettings::Instance();
        s.set(BackendServices::kGraphRoot, graph.origin() + "/", error);
        s.set(BackendServices::kAccessToken, token, error);
        s.set(BackendServices::kSocialAppId, "123456", error);
        s.set(BackendServices::kSocialClientToken, "client-token-xyz", error);
        BackendServices::Instance().reset();
    }
    // Runs the world until the callback answers. An empty optional equals neither true nor false,
    // so a sign-in that never answers fails the tests that expect a failure as well as those that
    // expect success.
    std::optional<bool> signIn() {
        std::optional<bool> answer;
        FaceBookCommonLogin::Instance().InitLogin([&](bool ok) { answer = ok; });
        runUntil([&] { return answer.has_value(); });
        return answer;
    }

    testsupport::LocalServer graph;
    std::string meAnswer = R"({"id":"1029384756","name":"Ann Example","friends":{"data":[{"name":"B","id":"2"},{"name":"C","id":"3"}]}})";
    std::atomic<int> pendingPolls{0};
};

TEST_F(SocialSignInTest, TokenFromTheSettingSignsInAndStoresTheProfile) {
    configure(kToken);
    ASSERT_EQ(signIn(), true);
    const auto& info = FaceBookSDKData::Instance().mFaceBookInfo;
    ASSERT_TRUE(info);
    EXPECT_EQ(info->UserId, "1029384756");
    EXPECT_EQ(info->Name, "Ann Example");
    // This field holds the user's id, not an address.
    EXPECT_EQ(info->avatarUrl, "1029384756");
    // Two friends came in the answer, but they are only counted in the log. The list stays empty.
    EXPECT_TRUE(FaceBookSDKData::Instance().mFaceBookFriendInfoList.empty());
    EXPECT_TRUE(log.contains("friends.Count: 2"));
    // The server sends the answer on one line; the log shows it parsed and printed again with
    // four-space indents.
    EXPECT_TRUE(log.containsSubstring("HandleMyUserInfoResult: {\n    \"id\": \"1029384756\""));
    EXPECT_TRUE(FaceBookCommonLogin::Instance().orLoginSuccessed());
    FaceBookCommonLogin::Instance().LogOut();
    // LogOut does not turn this answer back to false, so it says that a sign-in succeeded, not
    // that one is still current.
    EXPECT_TRUE(FaceBookCommonLogin::Instance().orLoginSuccessed());
}

TEST_F(SocialSignInTest, AnswerWithoutFriendsStillSignsIn) {
    meAnswer = R"({"id":"1029384756","name":"Ann Example"})";
    configure(kToken);
    EXPECT_EQ(signIn(), true);
    EXPECT_TRUE(log.contains("没有 Friends 信息"));
}

TEST_F(SocialSignInTest, GraphErrorAnswerIsAFailedSignInWithOneErrorLine) {
    // Neither of the two accepted tokens, so "/me" answers 400 with the OAuth error.
    configure("EAAG-a-revoked-token-0003");
    registerSecret("EAAG-a-revoked-token-0003");
    EXPECT_EQ(signIn(), false);
    // The line joins type, code, subcode and message, then the raw body after the bar. Counting
    // exactly one also catches a failure that is logged at two levels.
    EXPECT_EQ(log.count("AuthCallback Error: OAuthException (code 190, subcode 463): Invalid OAuth access token. | "
                        R"({"error":{"message":"Invalid OAuth access token.","type":"OAuthException","code":190,"error_subcode":463}})"),
              1u);
    EXPECT_FALSE(FaceBookCommonLogin::Instance().orLoginSuccessed());
}

TEST_F(SocialSignInTest, DeviceLoginPollsAtTheGivenIntervalUntilTheTokenArrives) {
    configure("");
    // Two refusals and then the token make three polls. At the interval of 5 seconds they fall at
    // about 5, 10 and 15 seconds of world time.
    pendingPolls = 2;
    std::optional<bool> answer;
    FaceBookCommonLogin::Instance().InitLogin([&](bool ok) { answer = ok; });
    ASSERT_TRUE(runUntil([&] { return log.containsSubstring("enter the code ABCD-EFGH"); }));
    // Stops just short of the first interval: the first poll has to wait the 5 seconds too, not go
    // out as soon as the code is shown.
    runSeconds(4.9);
    EXPECT_EQ(graph.hits("/device/login_status"), 0);
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, true);
    EXPECT_EQ(graph.hits("/device/login_status"), 3);
    EXPECT_GE(world.time().time, 15.0);
}

TEST_F(SocialSignInTest, DeviceLoginThatIsNeverConfirmedIsCancelled) {
    configure("");
    // The code lives 420 seconds and is polled every 5, which leaves room for about 84 polls. A
    // thousand refusals therefore outlast it, and the login must end by itself.
    pendingPolls = 1000;
    auto op = FaceBookCommonLogin::Instance().LoginAsync();
    ASSERT_TRUE(runUntil([&] { return op->isDone(); }, 100000));
    EXPECT_FALSE(op->result());
    EXPECT_EQ(log.count("AuthCallback Error: Cancelled | "), 1u);
}

TEST_F(SocialSignInTest, OnlyTheLatestOfTwoSignInsAnswers) {
    configure(kToken);
    int first = 0, second = 0;
    FaceBookCommonLogin::Instance().InitLogin([&](bool) { ++first; });
    // Started before any frame has run, so the first sign-in is still open when this one replaces
    // it. The replaced callback is dropped, not called with false.
    FaceBookCommonLogin::Instance().InitLogin([&](bool) { ++second; });
    runUntil([&] { return second > 0; });
    // Gives a late answer to the first sign-in, or a second answer to the latest, time to show up.
    runSeconds(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(SocialSignInTest, NoGraphRootFailsToInitialise) {
    configure(kToken);
    std::string error;
    AppSettings::Instance().set(BackendServices::kGraphRoot, "", error);
    BackendServices::Instance().reset();
    EXPECT_EQ(signIn(), false);
    EXPECT_TRUE(log.contains("Failed to Initialize the Facebook SDK"));
    // A second attempt is not remembered as already failed: it tries again and logs again, hence
    // the count of 2 below.
    FaceBookSDKInit::Init();
    world.runFrames(3);
    EXPECT_EQ(log.count("Failed to Initialize the Facebook SDK"), 2u);
}

TEST_F(SocialSignInTest, SocialBackendLoginUsesTheSocialIdAndLogsWhetherItIsNew) {
    configure(kToken);
    std::string playFabId;
    int failures = 0;
    PlayFabHelper::LoginWithFaceBook([&](const std::string& id) { playFabId = id; }, [&](const backend::BackendError*) { ++failures; });
    // Ends on either outcome, so a refused login shows up in the checks below instead of running
    // into the limit.
    ASSERT_TRUE(runUntil([&] { return !playFabId.empty() || failures; }));
    EXPECT_FALSE(playFabId.empty());
    EXPECT_TRUE(log.contains("是否新创建: True"));
    EXPECT_EQ(failures, 0);
}

TEST_F(SocialSignInTest, FailedSocialSignInAnswersNullWithoutABackendRequest) {
    configure("EAAG-a-revoked-token-0004");
    registerSecret("EAAG-a-revoked-token-0004");
    int nulls = 0;
    // Only a null error is counted. A failure that carried a back-end error would leave the count
    // at 0 and fail the wait below.
    PlayFabHelper::LoginWithFaceBook([&](const std::string&) { ADD_FAILURE(); }, [&](const backend::BackendError* e) { nulls += e == nullptr; });
    ASSERT_TRUE(runUntil([&] { return nulls > 0; }));
    // Time for a repeated callback or a delayed back-end login to appear before the counts are
    // checked.
    runSeconds(7);
    EXPECT_EQ(nulls, 1);
    EXPECT_EQ(backend->server.accountCount(), 0);
}

}  // namespace
}  // namespace online_test
