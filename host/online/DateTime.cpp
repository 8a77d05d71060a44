// Calendar fields of date-time values.
#include "host/online/DateTime.h"

#include <date/date.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// Computes calendar and clock fields on demand from a signed 64-bit tick count, and builds such
// counts from seconds or civil fields. A value is split into whole days, which the date library
// turns into year, month and day, and the tick within the day, which gives the clock fields. Both
// halves round toward negative infinity, as floorDiv does, so they agree for negative ticks too.
// Values are built through the checked TimeSpan arithmetic, which throws std::out_of_range instead
// of wrapping.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

constexpr int64_t kTicksPerDay = DateTime::kTicksPerSecond * 86400;
// The epoch falls on a day and a second boundary, so days and seconds since it are whole
// counts of the ticks less a constant: no subtraction of ticks that could overflow.
constexpr int64_t kEpochDays = DateTime::kUnixEpochTicks / kTicksPerDay;
constexpr int64_t kEpochSeconds = DateTime::kUnixEpochTicks / DateTime::kTicksPerSecond;

// Plain division would put tick -1 on the same day as tick 0; floorDiv gives -1, the day before.
int64_t daysSinceEpoch(int64_t ticks) { return floorDiv(ticks, kTicksPerDay) - kEpochDays; }

date::year_month_day civil(int64_t ticks) {
    return date::year_month_day{date::sys_days{date::days{daysSinceEpoch(ticks)}}};
}

int64_t tickOfDay(int64_t ticks) {
    // The remainder takes the sign of `ticks`, so a negative one is moved up by a day: tick -1
    // becomes kTicksPerDay - 1, the last tick of the previous day.
    const int64_t r = ticks % kTicksPerDay;
    return r < 0 ? r + kTicksPerDay : r;
}

[[noreturn]] void outOfRange(const char* function, const std::string& what) {
    throw std::out_of_range(std::string(function) + ": " + what + " is out of the range of a time value");
}

}  // namespace

int64_t TimeSpan::add(int64_t a, int64_t b, const char* function) {
    int64_t out;
    // The builtin reports overflow without the undefined behaviour of a signed addition;
    // `function` puts the caller's name into the message.
    if (__builtin_add_overflow(a, b, &out)) outOfRange(function, std::to_string(a) + " + " + std::to_string(b) + " ticks");
    return out;
}

int64_t TimeSpan::subtract(int64_t a, int64_t b, const char* function) {
    int64_t out;
    if (__builtin_sub_overflow(a, b, &out)) outOfRange(function, std::to_string(a) + " - " + std::to_string(b) + " ticks");
    return out;
}

// Throws for one value only, the most negative int64, whose positive counterpart does not fit.
int64_t TimeSpan::negate(int64_t a, const char* function) { return subtract(0, a, function); }

int64_t TimeSpan::ticksOf(double ticks, const char* function) {
    // A double truncates into int64 on [-2^63, 2^63) only (NaN and infinities never).
    if (!(ticks >= -9223372036854775808.0 && ticks < 9223372036854775808.0)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g ticks", ticks);
        outOfRange(function, buf);
    }
    // Drops the fraction toward zero: 1.9 gives 1 and -1.9 gives -1.
    return static_cast<int64_t>(ticks);
}

TimeSpan TimeSpan::FromSeconds(double s, const char* function) { return {ticksOf(s * kTicksPerSecond, function)}; }

DateTime DateTime::FromUnixSeconds(int64_t seconds, DateTimeKind kind, int64_t extraTicks) {
    const char* function = "DateTime.FromUnixSeconds";
    int64_t ticks;
    if (__builtin_mul_overflow(seconds, kTicksPerSecond, &ticks)) outOfRange(function, std::to_string(seconds) + " s");
    // Each sum is checked on its own, so an overflow in the first throws even where a negative
    // `extraTicks` would have brought the total back into range.
    return {TimeSpan::add(TimeSpan::add(kUnixEpochTicks, ticks, function), extraTicks, function), kind};
}

// Rounds down: one tick before the epoch is second -1, not 0.
int64_t DateTime::unixSeconds() const { return floorDiv(Ticks, kTicksPerSecond) - kEpochSeconds; }

int DateTime::Year() const { return static_cast<int>(civil(Ticks).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(civil(Ticks).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(civil(Ticks).day())); }
int DateTime::Hour() const { return static_cast<int>(tickOfDay(Ticks) / (kTicksPerSecond * 3600)); }
// Minutes since midnight, less the full hours: 13:45 is minute 825, and 825 % 60 is 45.
int DateTime::Minute() const { return static_cast<int>(tickOfDay(Ticks) / (kTicksPerSecond * 60) % 60); }
int DateTime::Second() const { return static_cast<int>(tickOfDay(Ticks) / kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(tickOfDay(Ticks) / 10'000 % 1000); }

std::string DateTime::ToString() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(), Second());
    return buf;
}

int DateTime::DayOfWeek() const {
    const int64_t days = daysSinceEpoch(Ticks);
    // Sunday is 0. Adding 7 keeps the sum positive for days before the epoch: day -1 gives (-1 + 7
    // + 4) % 7 = 3, a Wednesday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

int DateTime::DayOfYear() const {
    const date::year_month_day ymd = civil(Ticks);
    const date::sys_days first{ymd.year() / date::January / 1};
    return static_cast<int>((date::sys_days{ymd} - first).count()) + 1;
}

// Throws when midnight lies below the smallest tick count, which can happen only on the very
// first, partial day of the range.
DateTime DateTime::Date() const { return {TimeSpan::subtract(Ticks, tickOfDay(Ticks), "DateTime.Date"), Kind}; }

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
    const date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)}, date::day{static_cast<unsigned>(day)}};
    // ok() also refuses a day its month lacks, such as February 30. Second 60 is refused, so leap
    // seconds cannot be expressed.
    if (year < 1 || year > 9999 || month < 1 || day < 1 || !ymd.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        throw std::invalid_argument("no such date-time: " + std::to_string(year) + "/" + std::to_string(month) + "/" +
                                    std::to_string(day) + " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                                    std::to_string(second));
    const int64_t days = date::sys_days{ymd}.time_since_epoch().count();
    return FromUnixSeconds(days * 86400 + hour * 3600 + minute * 60 + second, kind);
}

std::string DateTime::ToString(const std::string& format) const {
    std::string out;
    // Pads with zeros up to `width` but does not cut a longer number.
    auto num = [&out](int v, size_t width) {
        std::string d = std::to_string(v);
        if (d.size() < width) out.append(width - d.size(), '0');
        out += d;
    };
    const int64_t fraction = tickOfDay(Ticks) % kTicksPerSecond;
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        // A run of the same letter is one field and its length picks the form. Escapes and quotes
        // move `i` themselves and skip the step at the end of the loop.
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        switch (c) {
            // For 2005, "y" gives 5, "yy" and "yyy" give 05, and "yyyy" gives 2005.
            case 'y': run >= 4 ? num(Year(), run) : num(Year() % 100, run >= 2 ? 2 : 1); break;
            case 'M': num(Month(), std::min<size_t>(run, 2)); break;
            case 'd': num(Day(), std::min<size_t>(run, 2)); break;
            case 'H': num(Hour(), std::min<size_t>(run, 2)); break;
            case 'h': num(Hour() % 12 == 0 ? 12 : Hour() % 12, std::min<size_t>(run, 2)); break;
            case 'm': num(Minute(), std::min<size_t>(run, 2)); break;
            case 's': num(Second(), std::min<size_t>(run, 2)); break;
            case 'f': {
                const size_t digits = std::min<size_t>(run, 7);
                int64_t v = fraction;
                // Cuts the seven-digit fraction without rounding: for 0012345, "fff" divides four
                // times, leaving 1, which is padded to 001.
                for (size_t k = digits; k < 7; ++k) v /= 10;
                num(static_cast<int>(v), digits);
                break;
            }
            case 't': out += run >= 2 ? (Hour() < 12 ? "AM" : "PM") : (Hour() < 12 ? "A" : "P"); break;
            case '\\':
                // The next character is copied as it is; a backslash at the very end adds nothing.
                if (i + 1 < format.size()) out += format[i + 1];
                i += 2;
                continue;
            case '\'':
            case '"': {
                // Quoted text is copied without its quotes. If the closing one is missing, the
                // rest of the format counts as quoted.
                const size_t close = format.find(c, i + 1);
                out += format.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
                i = close == std::string::npos ? format.size() : close + 1;
                continue;
            }
            default: out.append(run, c); break;
        }
        i += run;
    }
    return out;
}

std::string TimeSpan::ToString() const {
    // In unsigned: the most negative span has no positive counterpart in int64.
    const uint64_t t = Ticks < 0 ? 0 - static_cast<uint64_t>(Ticks) : static_cast<uint64_t>(Ticks);
    const uint64_t seconds = t / kTicksPerSecond, rest = t % kTicksPerSecond;
    char buf[64];
    // `n` is the length so far, where the next piece is appended. The sign is written once, since
    // the rest works on the magnitude: -90 s gives -00:01:30.
    int n = std::snprintf(buf, sizeof buf, "%s", Ticks < 0 ? "-" : "");
    // The day part appears only from 24 hours on: 36 hours gives 1.12:00:00.
    if (seconds >= 86400) n += std::snprintf(buf + n, sizeof buf - n, "%lld.", static_cast<long long>(seconds / 86400));
    n += std::snprintf(buf + n, sizeof buf - n, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
                       static_cast<int>(seconds % 60));
    // Seven digits, one per decimal place of a tick, and left out when zero: 1.5 s gives
    // 00:00:01.5000000.
    if (rest) std::snprintf(buf + n, sizeof buf - n, ".%07lld", static_cast<long long>(rest));
    return buf;
}
