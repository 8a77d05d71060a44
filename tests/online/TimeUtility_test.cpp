// Time conversions, the two text formats, the back-end's UTC text and the kept server clock.
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/base/AppSettings.h"
#include "host/online/ServerTimeHelper.h"
#include "host/online/TimeUtility.h"
#include "tests/online/OnlineFixture.h"

namespace online_test {
namespace {

class TimeUtilityTest : public OnlineTest {};

TimeSpan hours(double h) { return TimeSpan::FromSeconds(h * 3600); }

TEST_F(TimeUtilityTest, DurationTextShowsHoursOfTheDayMinutesAndSeconds) {
    // 25 hours are one day and one hour. The day is left out, so the text cannot tell 25 hours
    // from 1.
    EXPECT_EQ(TimeUtility::GetFormatStringByTimeSpan(hours(25)), "01:00:00");
    // The fraction is cut off, not rounded: 5.9 seconds print as 05.
    EXPECT_EQ(TimeUtility::GetFormatStringByTimeSpan(TimeSpan::FromSeconds(3 * 3600 + 4 * 60 + 5.9)), "03:04:05");
    EXPECT_EQ(TimeUtility::GetFormatStringByTimeSpan(TimeSpan{}), "00:00:00");
}

TEST_F(TimeUtilityTest, DurationParsingFollowsTheGeneralShortFormat) {
    // For refused texts the seconds are not looked at. Accepted ones have an optional day count,
    // hours of one or two digits, and minutes and seconds of exactly two: "2:1:02:03" is 2 * 86400
    // + 3600 + 2 * 60 + 3 = 176523 seconds. A fraction needs one to seven digits after its point.
    struct Case {
        const char* text;
        bool ok;
        double seconds;
    } cases[] = {
        {"1:02:03", true, 3723},       {"01:02:03", true, 3723},     {"2:1:02:03", true, 2 * 86400 + 3723},
        {"-0:00:10", true, -10},       {"0:00:01.5", true, 1.5},      {"0:00:01.1234567", true, 1.1234567},
        {"0:0:01", false, 0},          {"24:00:00", false, 0},        {"0:60:00", false, 0},
        {"1:02", false, 0},            {"0:00:01.", false, 0},        {"abc", false, 0},
        {"0:00:01.12345678", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The tolerance is one tick, the smallest step a TimeSpan can hold.
        if (c.ok) EXPECT_NEAR(TimeUtility::GetTimeSpanFromDateString(c.text).TotalSeconds(), c.seconds, 1e-7);
        else EXPECT_THROW(TimeUtility::GetTimeSpanFromDateString(c.text), std::invalid_argument);
    }
}

TEST_F(TimeUtilityTest, LocalDateTextIsExactlyYearSlashMonthSlashDay) {
    DateTime t = TimeUtility::GetLocalTimeFromDateString("2026/12/23 08:30:00");
    EXPECT_EQ(t.Kind, DateTimeKind::Local);
    EXPECT_EQ(t.ToString(), "2026/12/23 08:30:00");
    // Each text breaks one rule: wrong separators, a one-digit hour, month 13, a day February
    // lacks, hour 24, and a trailing space. Calendar checks and a match of the whole text are both
    // needed to refuse them all.
    for (const char* bad : {"2026-12-23 08:30:00", "2026/12/23 8:30:00", "2026/13/01 00:00:00", "2026/02/30 00:00:00",
                            "2026/12/23 24:00:00", "2026/12/23 08:30:00 "}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TimeUtility::GetLocalTimeFromDateString(bad), std::invalid_argument);
    }
}

TEST_F(TimeUtilityTest, LocalAndUtcMeetThroughTheDevicesTimeZone) {
    // The fixture's zone is Asia/Shanghai: UTC+8 with no daylight saving.
    const uint64_t stamp = 1798059605;  // 2026-12-23 21:00:05 UTC
    EXPECT_EQ(TimeUtility::GetUTCTimeFromTimeStamp(stamp).ToString(), "2026/12/23 21:00:05");
    EXPECT_EQ(TimeUtility::GetLocalTimeFromTimeStamp(stamp).ToString(), "2026/12/24 05:00:05");
    // The text carries no zone and is read as local time, so the Shanghai reading leads back to
    // the same stamp.
    EXPECT_EQ(TimeUtility::GetTimeStampFromDateString("2026/12/24 05:00:05"), stamp);
    const DateTime utc = TimeUtility::GetUTCTimeFromTimeStamp(stamp);
    EXPECT_EQ(TimeUtility::GetUtcTimeFromLocalTime(TimeUtility::GetLocalTimeFromUTCTime(utc)), utc);
    EXPECT_EQ(TimeUtility::GetTimeStampFromUTCTime(utc), stamp);

    std::string error;
    // The zone is looked up again on each conversion, so a changed setting works at once. Berlin
    // is at UTC+1 in December, which turns 21:00:05 into 22:00:05.
    AppSettings::Instance().set("timeZone", "Europe/Berlin", error);
    EXPECT_EQ(TimeUtility::GetLocalTimeFromTimeStamp(stamp).ToString(), "2026/12/23 22:00:05");
    // 02:30 on the spring-forward day does not exist: it is read as the moment the clocks jump.
    EXPECT_EQ(TimeUtility::GetTimeStampFromDateString("2026/03/29 02:30:00"), TimeUtility::GetTimeStampFromDateString("2026/03/29 03:00:00"));
    // 02:30 on the fall-back day exists twice: the earlier one is taken.
    EXPECT_EQ(TimeUtility::GetTimeStampFromDateString("2026/10/25 02:30:00"), TimeUtility::GetTimeStampFromDateString("2026/10/25 01:30:00") + 3600);
}

TEST_F(TimeUtilityTest, BackendUtcTextTakesZeroToSevenFractionDigitsWithOrWithoutZ) {
    // The fraction is filled up with zeros to seven digits, so ".1" is 1000000 ticks and ".123" is
    // 1230000. An eighth digit is refused, not rounded, and so is an offset such as "+01:00".
    struct Case {
        const char* text;
        bool ok;
        int64_t ticksAfterSecond;
    } cases[] = {{"2026-12-23T21:00:05", true, 0},           {"2026-12-23T21:00:05Z", true, 0},
                 {"2026-12-23T21:00:05.1Z", true, 1000000},  {"2026-12-23T21:00:05.123", true, 1230000},
                 {"2026-12-23T21:00:05.1234567Z", true, 1234567}, {"2026-12-23T21:00:05.12345678Z", false, 0},
                 {"2026/12/23T21:00:05Z", false, 0},         {"2026-12-23T21:00:05+01:00", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = TimeUtility::ParseUtcText(c.text);
        ASSERT_EQ(t.has_value(), c.ok);
        // A refused text has no value to look into; the check above has already confirmed that
        // this was expected.
        if (!t) continue;
        EXPECT_EQ(TimeUtility::GetTimeStampFromUTCTime(*t), 1798059605u);
        // The remainder leaves only the part below a whole second, since the stamp checked above
        // drops it.
        EXPECT_EQ(t->Ticks % DateTime::kTicksPerSecond, c.ticksAfterSecond);
    }
}

TEST_F(TimeUtilityTest, KeptServerClockAddsOneSecondPerSecondOfFrames) {
    // Quarter-second frames add up exactly, so whole seconds fall on frame boundaries.
    auto& step = static_cast<engine::FixedStepClock&>(world.clock());
    step.setStep(0.25);
    ServerTimeHelper* clock = ServerTimeHelper::Instance();
    ASSERT_NE(clock, nullptr);
    world.runFrame();
    clock->SetTimeStamp(1798059605);
    // The stamp is UTC, but the log line shows it in the device's zone, eight hours later.
    EXPECT_TRUE(log.contains("当前服务器时间:2026/12/24 05:00:05"));
    EXPECT_TRUE(log.containsSubstring("当前本地时间:"));
    // Twelve frames of a quarter second. A step such as 1/30 has no exact binary form, and its sum
    // could miss the third second by a frame.
    runSeconds(3);
    EXPECT_EQ(clock->GetTimeStamp(0), 1798059605u + 3);

    // One long frame adds only one second: the kept clock falls behind.
    step.setStep(5.0);
    // Lifts the cap on a frame's length above 5 seconds. The single second counted below then
    // comes from the kept clock's own rule and not from a shortened frame.
    world.time().maximumDeltaTime = 10;
    world.runFrame();
    EXPECT_EQ(clock->GetTimeStamp(0), 1798059605u + 4);
}

}  // namespace
}  // namespace online_test
