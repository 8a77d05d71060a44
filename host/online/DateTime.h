// Date-time and duration values as the scripts see them: 100-nanosecond ticks since
// 0001-01-01 00:00:00, with a kind saying whether the wall clock is UTC or the device's.
#pragma once
#include <cstdint>
#include <string>

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00:00

    int64_t Ticks = 0;
    DateTimeKind Kind = DateTimeKind::Unspecified;

    static DateTime FromUnixSeconds(int64_t seconds, DateTimeKind kind, int64_t extraTicks = 0);
    // Seconds since 1970-01-01 00:00:00 of this wall clock, truncated toward negative infinity.
    int64_t unixSeconds() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // 0 Sunday .. 6 Saturday; 1 .. 366.
    int DayOfWeek() const;
    int DayOfYear() const;
    // The same day at 00:00:00, same kind.
    DateTime Date() const;
    // "yyyy/MM/dd HH:mm:ss"
    std::string ToString() const;
    // Custom format: yyyy, yy, MM, M, dd, d, HH, H, hh, h, mm, m, ss, s, fff, ff, f, tt;
    // text in quotes and characters after a backslash stand as they are.
    std::string ToString(const std::string& format) const;
    // A calendar date-time; std::invalid_argument when it names none.
    static DateTime FromCivil(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind);
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.Ticks == b.Ticks && a.Kind == b.Kind; }
};

struct TimeSpan {
    static constexpr int64_t kTicksPerSecond = DateTime::kTicksPerSecond;
    int64_t Ticks = 0;
    // std::out_of_range naming `function` when the seconds are not finite or do not fit.
    static TimeSpan FromSeconds(double s, const char* function = "TimeSpan.FromSeconds");
    // Tick arithmetic that cannot overflow: std::out_of_range naming `function` and the values.
    static int64_t add(int64_t a, int64_t b, const char* function);
    static int64_t subtract(int64_t a, int64_t b, const char* function);
    static int64_t negate(int64_t a, const char* function);
    // Whole ticks of a number of ticks (truncated), refused when not finite or out of range.
    static int64_t ticksOf(double ticks, const char* function);
    double TotalSeconds() const { return static_cast<double>(Ticks) / kTicksPerSecond; }
    // Components of the duration (negative for a negative one), as a clock shows them.
    int Days() const { return static_cast<int>(Ticks / (kTicksPerSecond * 86400)); }
    int Hours() const { return static_cast<int>(Ticks / (kTicksPerSecond * 3600) % 24); }
    int Minutes() const { return static_cast<int>(Ticks / (kTicksPerSecond * 60) % 60); }
    int Seconds() const { return static_cast<int>(Ticks / kTicksPerSecond % 60); }
    int Milliseconds() const { return static_cast<int>(Ticks / 10'000 % 1000); }
    // "[-][d.]hh:mm:ss[.fffffff]"
    std::string ToString() const;
    friend bool operator==(const TimeSpan& a, const TimeSpan& b) { return a.Ticks == b.Ticks; }
};
