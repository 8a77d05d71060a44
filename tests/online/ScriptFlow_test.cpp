// The online flow as the scripts drive it through the exports: guest login, server time, a cloud
// call, the generic client call, and script callbacks that raise errors.
#include <gtest/gtest.h>

#include "tests/online/OnlineFixture.h"

namespace online_test {
namespace {

// Runs Lua chunks against the host exports and reads the outcome back through Lua globals. The
// script callbacks store what they receive, while the C++ side steps frames until an awaited
// global or an error global appears. Callbacks fire only while frames run, so a value is checked
// after runUntil or runSeconds, except where the script calls plain functions. The timeout test
// swaps the local back-end for the held transport.
class ScriptFlowTest : public OnlineTest {
protected:
    template <class T>
    std::optional<T> global(const char* name) {
        // Looks the name up afresh on each call. A global not yet set gives an empty optional,
        // which the waiting conditions rely on.
        return globals().get<T>(name);
    }
};

TEST_F(ScriptFlowTest, GuestLoginServerTimeAndCloudCallFromLua) {
    // The time and cloud calls are made inside the login's success callback, so they go out only
    // once the login has been answered.
    run(R"(
        Host.PlayFabHelper.LoginWithGuest(function(result)
            loginNew = result.NewlyCreated
            ticketLength = #result.SessionTicket
            Host.PlayFabHelper.GetServerTime(function(stamp) serverStamp = stamp end, function(e) timeError = e end)
            Host.PlayFabCloudScriptHelper.ExecuteRevisionsCloudScript("Hello", { name = "Lua" }, function(r)
                greeting = r.FunctionResult.greeting
                logLevel = r.Logs[1].Level
            end, function(e) cloudError = e.ErrorReport end)
        end, function(e) loginError = e and e.ErrorReport or "timeout" end)
    )");
    // The two inner answers may come in either order, so both are awaited; loginError ends the
    // wait early when neither can come.
    ASSERT_TRUE(runUntil([&] { return (global<std::string>("greeting") && global<int64_t>("serverStamp")) || global<std::string>("loginError"); }));
    EXPECT_EQ(global<bool>("loginNew"), true);
    // The script hands over only the length, so a failed expectation prints a number and not the
    // ticket.
    EXPECT_GT(global<int64_t>("ticketLength").value_or(0), 16);
    EXPECT_EQ(global<std::string>("greeting"), "Hello, Lua!");
    EXPECT_EQ(global<std::string>("logLevel"), "Info");
    // The bound lies in November 2023; a missing stamp reads as 0 and fails.
    EXPECT_GT(global<int64_t>("serverStamp").value_or(0), 1700000000);
}

TEST_F(ScriptFlowTest, GenericCallAndErrorTablesReachTheScripts) {
    // The one-character name is below the minimum of 3, so the back-end refuses it and the error
    // table is filled.
    run(R"(
        Host.BackendClient.LoginWithCustomID({ CustomId = "lua-generic", CreateAccount = true }, function(r)
            Host.BackendClient.Call("UpdateUserTitleDisplayName", { DisplayName = "x" }, function() nameOk = true end,
                function(e) nameError = e.Error; detail = e.ErrorDetails.DisplayName[1]; report = e.ErrorReport; http = e.HttpCode end)
        end, function(e) loginError = e.ErrorReport end)
    )");
    // These optionals test whether a global is set, not its value: nameOk set to false would end
    // the wait too.
    ASSERT_TRUE(runUntil([&] { return global<std::string>("nameError") || global<bool>("nameOk") || global<std::string>("loginError"); }));
    EXPECT_EQ(global<std::string>("nameError"), "InvalidParams");
    EXPECT_EQ(global<int64_t>("http"), 400);
    EXPECT_NE(global<std::string>("detail").value_or("").find("minimum length of 3"), std::string::npos);
    EXPECT_NE(global<std::string>("report").value_or("").find("/Client/UpdateUserTitleDisplayName"), std::string::npos);
}

TEST_F(ScriptFlowTest, LoginsRequireBothCallbacks) {
    auto r = env->DoString("Host.PlayFabHelper.LoginWithGuest(function() end)", "test");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("argument 2 (a callback function) is required"), std::string::npos) << r.error;
}

TEST_F(ScriptFlowTest, CallbackThatRaisesIsLoggedWithItsTracebackAndTheRequestEndsOnce) {
    run(R"(
        calls = 0
        failures = 0
        Host.PlayFabHelper.LoginWithGuest(function(result)
            calls = calls + 1
            error("callback broke")
        end, function() failures = failures + 1 end)
    )");
    // The script counts before it raises, so the call is visible here although the callback never
    // finishes.
    ASSERT_TRUE(runUntil([&] { return global<int64_t>("calls").value_or(0) > 0; }));
    // Passes the watchdog: a request left open by the raised error would now call the failure
    // function.
    runSeconds(7);
    EXPECT_EQ(global<int64_t>("calls"), 1);
    EXPECT_EQ(global<int64_t>("failures"), 0);
    bool traced = false;
    // Message and traceback must stand in the same log entry; two separate entries would not
    // count.
    for (const auto& line : log.texts()) traced |= line.find("callback broke") != std::string::npos && line.find("stack traceback") != std::string::npos;
    EXPECT_TRUE(traced);
}

TEST_F(ScriptFlowTest, TimeoutReachesTheScriptsAsNil) {
    useHeldTransport();
    // wasNil records the comparison, because storing the nil itself would look the same as a
    // callback that never ran.
    run(R"(
        failures = 0
        Host.PlayFabHelper.LoginWithGuest(function() end, function(e) failures = failures + 1; wasNil = e == nil end)
    )");
    runSeconds(6.1);
    EXPECT_EQ(global<int64_t>("failures"), 1);
    EXPECT_EQ(global<bool>("wasNil"), true);
}

TEST_F(ScriptFlowTest, TimeRandomAndNamesFromLua) {
    // pcall keeps the expected date error from ending the chunk, so the lines after it still run.
    run(R"(
        span = Host.TimeUtility.GetFormatStringByTimeSpan(Host.TimeSpan.FromHours(25))
        same = Host.RandomUtility.Random(5, 5)
        name = Host.EnglishNameGenerator.GetName()
        local ok, err = pcall(Host.TimeUtility.GetLocalTimeFromDateString, "2026-12-23 08:00:00")
        dashError = err
        stamp = Host.TimeUtility.GetTimeStampFromUTCTime(Host.TimeUtility.GetUTCTimeFromTimeStamp(1798059605))
        private = Host.IPAddressHelper.Instance:IsJuYuWangIp("172.32.0.1")
    )");
    // 25 hours is one day and one hour; the format leaves the day out.
    EXPECT_EQ(global<std::string>("span"), "01:00:00");
    EXPECT_EQ(global<int64_t>("same"), 5);
    EXPECT_GE(global<std::string>("name").value_or("").size(), 2u);
    // The parser refuses a date written with dashes.
    EXPECT_NE(global<std::string>("dashError").value_or("").find("FormatException"), std::string::npos);
    EXPECT_EQ(global<int64_t>("stamp"), 1798059605);
    // The private block ends at 31 in the second number, so 32 is just outside it.
    EXPECT_EQ(global<bool>("private"), false);
}

}  // namespace
}  // namespace online_test
