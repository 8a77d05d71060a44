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
    // "yyyy/MM/dd HH:mm:ss"
    std::string ToString() const;
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.Ticks == b.Ticks && a.Kind == b.Kind; }
};

struct TimeSpan {
    static constexpr int64_t kTicksPerSecond = DateTime::kTicksPerSecond;
    int64_t Ticks = 0;
    static TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * kTicksPerSecond)}; }
    double TotalSeconds() const { return static_cast<double>(Ticks) / kTicksPerSecond; }
    friend bool operator==(const TimeSpan& a, const TimeSpan& b) { return a.Ticks == b.Ticks; }
};
