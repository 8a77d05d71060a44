// Conversions between time stamps (whole seconds since 1970-01-01 00:00:00 UTC), UTC and local
// date-times, and the two text formats of the scripts. The device's time zone is the "timeZone"
// setting (a zone name such as "Asia/Shanghai"), else the system's.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/online/DateTime.h"

class TimeUtility {
public:
    static constexpr const char* kTimeZoneSetting = "timeZone";

    // "hh:mm:ss" of the hours (0-23), minutes and seconds; whole days are not shown.
    static std::string GetFormatStringByTimeSpan(TimeSpan mTimeSpan);
    // [-][d:]h:mm:ss[.fffffff]; std::invalid_argument when the text is not one.
    static TimeSpan GetTimeSpanFromDateString(const std::string& timeStr);
    // Exactly "yyyy/MM/dd HH:mm:ss"; std::invalid_argument otherwise.
    static DateTime GetLocalTimeFromDateString(const std::string& timeStr);
    static uint64_t GetTimeStampFromDateString(const std::string& timeStr);
    static uint64_t GetTimeStampFromLocalTime(DateTime nLocalTime);
    static uint64_t GetTimeStampFromUTCTime(DateTime utcTime);
    static DateTime GetUTCTimeFromTimeStamp(uint64_t nTimeStamp);
    static DateTime GetLocalTimeFromTimeStamp(uint64_t mTimeStamp);
    static DateTime GetLocalTimeFromUTCTime(DateTime utcTime);
    static DateTime GetUtcTimeFromLocalTime(DateTime LocalTime);

    // The back-end's UTC text ("2026-12-23T21:00:00.1234567", 0-7 fraction digits, "Z" optional).
    static std::optional<DateTime> ParseUtcText(const std::string& text);
    static DateTime UtcNow();
    static DateTime LocalNow();
};
