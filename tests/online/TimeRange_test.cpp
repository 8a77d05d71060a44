// Time values from scripts at the edges of their range: numbers that cannot be represented and
// tick arithmetic that would overflow are Lua errors naming the function, never wrapped values.
#include <gtest/gtest.h>

#include "tests/online/OnlineFixture.h"

namespace online_test {
namespace {

class TimeRangeTest : public OnlineTest {};

// Each case pairs a function name with a call that must fail. The call runs under pcall, so its
// error becomes a value to inspect, and the text must hold both the name, searched literally
// because of its dot, and the word "range". A failed assert in the script is itself a Lua error
// and carries the case's name.
TEST_F(TimeRangeTest, UnrepresentableTimesAreErrorsNamingTheFunction) {
    // A tick is 100 nanoseconds, so 2^63 / 1e4 milliseconds is exactly 2^63 ticks, one more than
    // the largest integer. The smallest integer has no positive counterpart, so Negate and
    // Duration must refuse it, while negating the largest is fine. The longest text that still
    // parses here, 10675199:02:48:05, is 9223372036850000000 ticks, less than half a second below
    // the limit. The time stamp -86400 is one day before 1970 and shows that negative stamps are
    // accepted.
    run(R"(
        local H = Host
        local d = H.DateTime.FromDate(2026, 12, 23, 21, 0, 0)
        local big = H.TimeSpan.FromTicks(math.maxinteger)
        local least = H.TimeSpan.FromTicks(math.mininteger)
        local cases = {
            {"TimeSpan.FromSeconds", function() return H.TimeSpan.FromSeconds(1e300) end},
            {"TimeSpan.FromSeconds", function() return H.TimeSpan.FromSeconds(0 / 0) end},
            {"TimeSpan.FromDays", function() return H.TimeSpan.FromDays(-1 / 0) end},
            {"TimeSpan.FromMilliseconds", function() return H.TimeSpan.FromMilliseconds(2 ^ 63 / 1e4) end},
            {"DateTime.AddSeconds", function() return d:AddSeconds(0 / 0) end},
            {"DateTime.AddDays", function() return d:AddDays(1e300) end},
            {"DateTime.AddTicks", function() return d:AddTicks(math.maxinteger) end},
            {"DateTime.Add", function() return d:Add(big) end},
            {"DateTime.Subtract", function() return d:Subtract(least) end},
            {"DateTime.Subtract", function() return d:Subtract(H.DateTime.FromDate(1, 1, 1):Add(least)) end},
            {"TimeSpan.Add", function() return big:Add(big) end},
            {"TimeSpan.Subtract", function() return least:Subtract(big) end},
            {"TimeSpan.Negate", function() return least:Negate() end},
            {"TimeSpan.Duration", function() return least:Duration() end},
            {"TimeSpan.Parse", function() return H.TimeSpan.Parse("99999999:23:59:59") end},
            {"GetLocalTimeFromTimeStamp", function() return H.TimeUtility.GetLocalTimeFromTimeStamp(math.maxinteger) end},
            {"GetUTCTimeFromTimeStamp", function() return H.TimeUtility.GetUTCTimeFromTimeStamp(math.mininteger) end},
        }
        for _, c in ipairs(cases) do
            local ok, err = pcall(c[2])
            assert(not ok, c[1] .. " gave a value")
            assert(tostring(err):find(c[1], 1, true) and tostring(err):find("range"), c[1] .. ": " .. tostring(err))
        end
        -- The edges themselves still work, and print.
        assert(least:ToString():sub(1, 1) == "-" and H.TimeUtility.GetFormatStringByTimeSpan(least) ~= nil)
        assert(big:Negate().Ticks == -math.maxinteger and H.TimeSpan.Parse("10675199:02:48:05").Days == 10675199)
        assert(H.TimeUtility.GetUTCTimeFromTimeStamp(-86400).Year == 1969)
    )");
}

}  // namespace
}  // namespace online_test
