// Calendar fields of date-time values.
#include "host/online/DateTime.h"

#include <date/date.h>

#include <cstdio>

namespace {

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

date::year_month_day civil(int64_t ticks) {
    const int64_t days = floorDiv(ticks - DateTime::kUnixEpochTicks, DateTime::kTicksPerSecond * 86400);
    return date::year_month_day{date::sys_days{date::days{days}}};
}

int64_t tickOfDay(int64_t ticks) {
    const int64_t perDay = DateTime::kTicksPerSecond * 86400;
    return ticks - DateTime::kUnixEpochTicks - floorDiv(ticks - DateTime::kUnixEpochTicks, perDay) * perDay;
}

}  // namespace

DateTime DateTime::FromUnixSeconds(int64_t seconds, DateTimeKind kind, int64_t extraTicks) {
    return {kUnixEpochTicks + seconds * kTicksPerSecond + extraTicks, kind};
}

int64_t DateTime::unixSeconds() const { return floorDiv(Ticks - kUnixEpochTicks, kTicksPerSecond); }

int DateTime::Year() const { return static_cast<int>(civil(Ticks).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(civil(Ticks).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(civil(Ticks).day())); }
int DateTime::Hour() const { return static_cast<int>(tickOfDay(Ticks) / (kTicksPerSecond * 3600)); }
int DateTime::Minute() const { return static_cast<int>(tickOfDay(Ticks) / (kTicksPerSecond * 60) % 60); }
int DateTime::Second() const { return static_cast<int>(tickOfDay(Ticks) / kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(tickOfDay(Ticks) / 10'000 % 1000); }

std::string DateTime::ToString() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(), Second());
    return buf;
}
