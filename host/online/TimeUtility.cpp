// Time conversions on the date library's zone database (the system's zoneinfo).
#include "host/online/TimeUtility.h"

#include <date/tz.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <regex>
#include <stdexcept>

#include "engine/core/Log.h"
#include "host/base/AppSettings.h"
#include "luabind/Declare.h"

namespace {

using Seconds = std::chrono::seconds;

// Gives the zone for the local conversions: the one named in the settings, else the system's, else
// UTC. The pointer belongs to the date library's zone database, so callers must not free it.
const date::time_zone* deviceZone() {
    // The last lookup is kept: the setting rarely changes and a lookup walks the zone list.
    static std::mutex lock;
    static std::string lastName;
    static const date::time_zone* last = nullptr;
    const std::string name = AppSettings::Instance().get(TimeUtility::kTimeZoneSetting);
    // Guards the cached name and zone, which have to change together.
    std::lock_guard guard(lock);
    if (last && name == lastName) return last;
    // The name is stored before the lookup, so an unknown name is kept along with its fallback and
    // logged once, not at each conversion. Clearing `last` keeps the previous zone from surviving
    // a failed lookup.
    lastName = name;
    last = nullptr;
    if (!name.empty()) {
        try {
            last = date::locate_zone(name);
        } catch (const std::exception& e) {
            engine::Log::error("TimeUtility: unknown time zone \"" + name + "\" (" + e.what() + "); the system's is used");
        }
    }
    if (!last) {
        try {
            // This fallback is cached as well: a later change of the system's zone goes unnoticed
            // until the setting names another zone.
            last = date::current_zone();
        } catch (const std::exception&) {
            // Not guarded: if even UTC cannot be found, the exception goes to the caller, and
            // `last` is still null, so the next call tries again.
            last = date::locate_zone("UTC");
        }
    }
    return last;
}

// C++ division rounds toward zero, so one is taken off when there is a remainder and the signs
// differ: for -5 and 10 that is 0 - 1 = -1.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Splits ticks into whole seconds since 1970 and the ticks left over; a time outside the
// calendar's years (which no zone rule covers) is refused naming `function`.
std::pair<int64_t, int64_t> split(const DateTime& t, const char* function) {
    constexpr int64_t maxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    if (t.Ticks < 0 || t.Ticks > maxTicks)
        throw std::out_of_range(std::string(function) + ": " + std::to_string(t.Ticks) +
                                " ticks is out of the range of dates (years 1 to 9999)");
    // Rounding down keeps the leftover at 0 or above, also before 1970. Half a second before 1970
    // is rel = -5,000,000, which splits into s = -1 and 5,000,000 ticks; adding the two gives the
    // same instant again.
    const int64_t rel = t.Ticks - DateTime::kUnixEpochTicks;
    const int64_t s = floorDiv(rel, DateTime::kTicksPerSecond);
    return {s, rel - s * DateTime::kTicksPerSecond};
}

// Reads exactly n digits from pos, with no sign or space allowed. `out` may hold a partial number
// after false, so it counts only after true.
bool digits(const std::string& s, size_t pos, size_t n, int& out) {
    if (pos + n > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Gives nothing for a day the calendar lacks, such as February 30, or for a time past 23:59:59, a
// leap second's 60 included. Only upper limits are tested for the time, as the callers' numbers
// come from digits() and cannot be negative.
std::optional<DateTime> civilToDateTime(int y, int mo, int d, int h, int mi, int s, int64_t extraTicks, DateTimeKind kind) {
    const date::year_month_day ymd{date::year{y}, date::month{static_cast<unsigned>(mo)}, date::day{static_cast<unsigned>(d)}};
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    // Days since 1970-01-01, negative before it. Being 64-bit, they carry the whole sum below in
    // 64 bits: 1970-01-02 00:00:01 gives 1 * 86400 + 1 = 86401.
    const int64_t days = date::sys_days{ymd}.time_since_epoch().count();
    return DateTime::FromUnixSeconds(days * 86400 + h * 3600 + mi * 60 + s, kind, extraTicks);
}

}  // namespace

// Clock text of a span without its sign and whole days: both 02:03:04 and minus 1 day 02:03:04
// give "02:03:04".
std::string TimeUtility::GetFormatStringByTimeSpan(TimeSpan span) {
    // Subtracting from 0 in unsigned arithmetic gives the magnitude even of the lowest 64-bit
    // value, whose plain negation would overflow.
    const uint64_t t = span.Ticks < 0 ? 0 - static_cast<uint64_t>(span.Ticks) : static_cast<uint64_t>(span.Ticks);
    const uint64_t totalSeconds = t / TimeSpan::kTicksPerSecond;
    char buf[16];
    // The remainders keep each part to two digits, so the text is 8 characters long and fits the
    // buffer.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(totalSeconds / 3600 % 24),
                  static_cast<int>(totalSeconds / 60 % 60), static_cast<int>(totalSeconds % 60));
    return buf;
}

// Reads [-][days:]hours:minutes:seconds[.fraction]. "1:02:03:04.5" is 93,784 whole seconds and
// half a second, which makes 937,845,000,000 ticks. A wrong shape or part throws
// std::invalid_argument, a span too long for 64 bits std::out_of_range; the script exports tell
// the two apart.
TimeSpan TimeUtility::GetTimeSpanFromDateString(const std::string& s) {
    // Built once, as compiling a regex is slow. The digit limits also keep the stoll calls below
    // within range.
    static const std::regex shape(R"(^(-)?(?:(\d{1,8}):)?(\d{1,2}):(\d{2}):(\d{2})(?:\.(\d{1,7}))?$)");
    std::smatch m;
    if (!std::regex_match(s, m, shape)) throw std::invalid_argument("String '" + s + "' was not recognized as a valid TimeSpan.");
    const int64_t days = m[2].matched ? std::stoll(m[2].str()) : 0;
    const int64_t hours = std::stoll(m[3].str()), minutes = std::stoll(m[4].str()), seconds = std::stoll(m[5].str());
    if (hours > 23 || minutes > 59 || seconds > 59)
        throw std::invalid_argument("String '" + s + "' has a time component out of range.");
    int64_t fraction = 0;
    if (m[6].matched) {
        std::string f = m[6].str();
        // Zeros on the right turn the digits into ticks: "5" becomes "5000000", half a second.
        f.resize(7, '0');
        fraction = std::stoll(f);
    }
    // Eight digits of days reach beyond the ticks a span can hold: checked, not wrapped.
    int64_t ticks = 0;
    // The seconds stay below 8.7e12, so the inner sum cannot overflow. The ticks could reach about
    // 8.6e19, past the 64-bit limit of about 9.2e18.
    if (__builtin_mul_overflow((days * 24 + hours) * 3600 + minutes * 60 + seconds, TimeSpan::kTicksPerSecond, &ticks) ||
        __builtin_add_overflow(ticks, fraction, &ticks))
        throw std::out_of_range("TimeSpan.Parse: '" + s + "' is out of the range of a time span");
    // `ticks` is 0 or more here, so negating it cannot overflow.
    return {m[1].matched ? -ticks : ticks};
}

// Reads a date-time in one fixed form and marks it Local without shifting it;
// GetUtcTimeFromLocalTime applies the zone later. Other text throws std::invalid_argument.
DateTime TimeUtility::GetLocalTimeFromDateString(const std::string& s) {
    int y, mo, d, h, mi, sec;
    // The length is tested first, so the character tests after it stay inside the string.
    const bool shape = s.size() == 19 && s[4] == '/' && s[7] == '/' && s[10] == ' ' && s[13] == ':' && s[16] == ':';
    if (!shape || !digits(s, 0, 4, y) || !digits(s, 5, 2, mo) || !digits(s, 8, 2, d) || !digits(s, 11, 2, h) ||
        !digits(s, 14, 2, mi) || !digits(s, 17, 2, sec))
        throw std::invalid_argument("String '" + s + "' was not recognized as a valid DateTime (yyyy/MM/dd HH:mm:ss).");
    auto t = civilToDateTime(y, mo, d, h, mi, sec, 0, DateTimeKind::Local);
    if (!t) throw std::invalid_argument("String '" + s + "' names no date-time of the calendar.");
    return *t;
}

uint64_t TimeUtility::GetTimeStampFromDateString(const std::string& timeStr) {
    return GetTimeStampFromLocalTime(GetLocalTimeFromDateString(timeStr));
}

// The kind decides: a value marked Utc keeps its ticks, while Local and Unspecified are converted
// from the device's zone first.
uint64_t TimeUtility::GetTimeStampFromLocalTime(DateTime local) { return GetTimeStampFromUTCTime(GetUtcTimeFromLocalTime(local)); }

// Takes the ticks as UTC without looking at the kind, so a local time must be converted
// beforehand. Times before 1970 give 0, and a part of a second is dropped: 1.9 s after 1970 gives
// 1.
uint64_t TimeUtility::GetTimeStampFromUTCTime(DateTime utc) {
    const int64_t rel = utc.Ticks - DateTime::kUnixEpochTicks;
    return rel <= 0 ? 0 : static_cast<uint64_t>(rel / DateTime::kTicksPerSecond);
}

namespace {
// Outside the years 1 to 9999 no time stamp names a date (and the ticks could overflow).
// Scripts hand stamps before 1970 over as negative numbers: read back as such.
DateTime utcOfStamp(uint64_t ts, const char* function) {
    const int64_t seconds = static_cast<int64_t>(ts);
    // The limits are 9999-12-31 23:59:59 and 0001-01-01 00:00:00 in seconds from 1970. A script's
    // -1 arrives as the highest unsigned value, reads back as -1 and means 1969-12-31 23:59:59.
    if (seconds > 253'402'300'799 || seconds < -62'135'596'800)
        throw std::out_of_range(std::string(function) + ": time stamp " + std::to_string(seconds) +
                                " is out of the range of dates (years 1 to 9999)");
    return DateTime::FromUnixSeconds(seconds, DateTimeKind::Utc);
}
}  // namespace

DateTime TimeUtility::GetUTCTimeFromTimeStamp(uint64_t ts) { return utcOfStamp(ts, "GetUTCTimeFromTimeStamp"); }

DateTime TimeUtility::GetLocalTimeFromTimeStamp(uint64_t ts) {
    return GetLocalTimeFromUTCTime(utcOfStamp(ts, "GetLocalTimeFromTimeStamp"));
}

// A Local value comes back unchanged, so converting twice does not shift it twice. An Unspecified
// one is taken as UTC, the opposite of what GetUtcTimeFromLocalTime assumes.
DateTime TimeUtility::GetLocalTimeFromUTCTime(DateTime utc) {
    if (utc.Kind == DateTimeKind::Local) return utc;
    // The zone conversion works on whole seconds, so the leftover ticks are set aside and added
    // back at the end. In a zone eight hours ahead, second 0 becomes 28,800, which is 08:00.
    auto [secs, rest] = split(utc, "ToLocalTime");
    const auto local = deviceZone()->to_local(date::sys_seconds{Seconds{secs}});
    return DateTime::FromUnixSeconds(local.time_since_epoch().count(), DateTimeKind::Local, rest);
}

// Counterpart of GetLocalTimeFromUTCTime: Utc comes back unchanged, and Unspecified is taken as
// local.
DateTime TimeUtility::GetUtcTimeFromLocalTime(DateTime local) {
    if (local.Kind == DateTimeKind::Utc) return local;
    // The choice of the earliest instant below also keeps the date library from throwing, which it
    // does for skipped or repeated times when no choice is given.
    auto [secs, rest] = split(local, "ToUniversalTime");
    // A wall-clock time skipped or repeated by a daylight-saving change takes its earliest instant.
    const auto sys = deviceZone()->to_sys(date::local_seconds{Seconds{secs}}, date::choose::earliest);
    return DateTime::FromUnixSeconds(sys.time_since_epoch().count(), DateTimeKind::Utc, rest);
}

// Reads "2024-01-31T12:00:00.25Z" and the like, with a space allowed for the T, and the fraction
// and the Z optional. Without a Z the text still counts as UTC. It gives no value where the other
// parsers throw, which lets GetServerTime build its own error record.
std::optional<DateTime> TimeUtility::ParseUtcText(const std::string& s) {
    int y, mo, d, h, mi, sec;
    if (s.size() < 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') || s[13] != ':' || s[16] != ':' ||
        !digits(s, 0, 4, y) || !digits(s, 5, 2, mo) || !digits(s, 8, 2, d) || !digits(s, 11, 2, h) || !digits(s, 14, 2, mi) ||
        !digits(s, 17, 2, sec))
        return std::nullopt;
    size_t pos = 19;
    int64_t fraction = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        const size_t start = pos;
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
            // Seven digits are as fine as a tick goes; an eighth refuses the text instead of being
            // rounded away.
            if (pos - start >= 7) return std::nullopt;
            fraction = fraction * 10 + (s[pos++] - '0');
        }
        // Fills up to seven digits: ".25" is read as 25 and multiplied by ten five times, giving
        // 2,500,000 ticks.
        for (size_t i = pos - start; i < 7; ++i) fraction *= 10;
    }
    if (pos < s.size() && s[pos] == 'Z') ++pos;
    // Whatever is left over refuses the text, an offset such as "+02:00" included, so it cannot be
    // mistaken for UTC.
    if (pos != s.size()) return std::nullopt;
    return civilToDateTime(y, mo, d, h, mi, sec, fraction, DateTimeKind::Utc);
}

DateTime TimeUtility::UtcNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // A tick is 100 ns, hence the division. The clock counts from 1970, so the epoch's ticks are
    // added below.
    const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
    return {DateTime::kUnixEpochTicks + ticks, DateTimeKind::Utc};
}

DateTime TimeUtility::LocalNow() { return GetLocalTimeFromUTCTime(UtcNow()); }

namespace {

// Shared end of the Add functions that take a fractional amount; the kind is kept. Amounts above
// 2^53 ticks, about 28.5 years, are no longer exact to the tick in a double.
DateTime addTicks(const DateTime& d, double ticks, const char* function) {
    return {TimeSpan::add(d.Ticks, TimeSpan::ticksOf(ticks, function), function), d.Kind};
}
// Compares instead of subtracting, as the difference of two distant 64-bit values can overflow.
int compare(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// Date-times for the scripts. The Add and Subtract functions build a new value and leave the one
// they are called on as it was. The `function` texts name the script's call for the error
// messages.
SLOT_EXPORT(DateTime, "DateTime") {
    // A double, so that fractional amounts survive the products below: 1.5 days gives
    // 1,296,000,000,000 ticks.
    constexpr double perSecond = DateTime::kTicksPerSecond;
    c.enumeration<DateTimeKind>("DateTimeKind", {{"Unspecified", DateTimeKind::Unspecified}, {"Utc", DateTimeKind::Utc}, {"Local", DateTimeKind::Local}})
        .constructor<>()
        .field<&DateTime::Ticks>("Ticks")
        .field<&DateTime::Kind>("Kind")
        .readonly("Year", [](const DateTime& d) { return d.Year(); })
        .readonly("Month", [](const DateTime& d) { return d.Month(); })
        .readonly("Day", [](const DateTime& d) { return d.Day(); })
        .readonly("Hour", [](const DateTime& d) { return d.Hour(); })
        .readonly("Minute", [](const DateTime& d) { return d.Minute(); })
        .readonly("Second", [](const DateTime& d) { return d.Second(); })
        .readonly("Millisecond", [](const DateTime& d) { return d.Millisecond(); })
        .readonly("DayOfWeek", [](const DateTime& d) { return d.DayOfWeek(); })
        .readonly("DayOfYear", [](const DateTime& d) { return d.DayOfYear(); })
        .readonly("Date", [](const DateTime& d) { return d.Date(); })
        .readonly("TimeOfDay", [](const DateTime& d) { return TimeSpan{d.Ticks - d.Date().Ticks}; })
        .method("ToString", [](const DateTime& d) { return d.ToString(); })
        .method("ToString", [](const DateTime& d, const std::string& format) { return d.ToString(format); })
        .params({"format"})
        .method("AddTicks", [](const DateTime& d, int64_t t) { return DateTime{TimeSpan::add(d.Ticks, t, "DateTime.AddTicks"), d.Kind}; })
        .params({"ticks"})
        .method("AddMilliseconds", [=](const DateTime& d, double v) { return addTicks(d, v * perSecond / 1000, "DateTime.AddMilliseconds"); })
        .params({"milliseconds"})
        .method("AddSeconds", [=](const DateTime& d, double v) { return addTicks(d, v * perSecond, "DateTime.AddSeconds"); })
        .params({"seconds"})
        .method("AddMinutes", [=](const DateTime& d, double v) { return addTicks(d, v * perSecond * 60, "DateTime.AddMinutes"); })
        .params({"minutes"})
        .method("AddHours", [=](const DateTime& d, double v) { return addTicks(d, v * perSecond * 3600, "DateTime.AddHours"); })
        .params({"hours"})
        .method("AddDays", [=](const DateTime& d, double v) { return addTicks(d, v * perSecond * 86400, "DateTime.AddDays"); })
        .params({"days"})
        .method("Add", [](const DateTime& d, const TimeSpan& t) { return DateTime{TimeSpan::add(d.Ticks, t.Ticks, "DateTime.Add"), d.Kind}; })
        .params({"timeSpan"})
        .method("Subtract", [](const DateTime& d, const DateTime& other) {
            // The ticks are subtracted as they stand. Between a Local and a Utc value the zone's
            // offset ends up in the span, so bring both to one kind first.
            return TimeSpan{TimeSpan::subtract(d.Ticks, other.Ticks, "DateTime.Subtract")};
        })
        .params({"other"})
        .method("Subtract", [](const DateTime& d, const TimeSpan& t) {
            return DateTime{TimeSpan::subtract(d.Ticks, t.Ticks, "DateTime.Subtract"), d.Kind};
        })
        .params({"timeSpan"})
        // By the wall-clock ticks, whatever the kinds.
        .method("CompareTo", [](const DateTime& d, const DateTime& other) { return compare(d.Ticks, other.Ticks); })
        .params({"other"})
        .method("Equals", [](const DateTime& d, const DateTime& other) { return d.Ticks == other.Ticks; })
        .params({"other"})
        .method("ToUniversalTime", [](const DateTime& d) { return TimeUtility::GetUtcTimeFromLocalTime(d); })
        .method("ToLocalTime", [](const DateTime& d) { return TimeUtility::GetLocalTimeFromUTCTime(d); })
        .staticFunction("FromDate", [](int y, int mo, int d) { return DateTime::FromCivil(y, mo, d, 0, 0, 0, DateTimeKind::Unspecified); })
        .params({"year", "month", "day"})
        .staticFunction("FromDate", [](int y, int mo, int d, int h, int mi, int s) {
            // With no kind given, ToUniversalTime will read the value as local and ToLocalTime
            // will read it as UTC.
            return DateTime::FromCivil(y, mo, d, h, mi, s, DateTimeKind::Unspecified);
        })
        .params({"year", "month", "day", "hour", "minute", "second"})
        .staticFunction("FromDate", [](int y, int mo, int d, int h, int mi, int s, DateTimeKind kind) {
            return DateTime::FromCivil(y, mo, d, h, mi, s, kind);
        })
        .params({"year", "month", "day", "hour", "minute", "second", "kind"})
        .staticProperty("UtcNow", [] { return TimeUtility::UtcNow(); })
        .staticProperty("Now", [] { return TimeUtility::LocalNow(); })
        .staticProperty("Today", [] { return TimeUtility::LocalNow().Date(); });
}

// Spans for the scripts. Seconds, minutes, hours and days are all built through FromSeconds, so
// 1.5 minutes goes in as 90 seconds; milliseconds are scaled to ticks directly.
SLOT_EXPORT(TimeSpan, "TimeSpan") {
    constexpr double perSecond = TimeSpan::kTicksPerSecond;
    c.constructor<>()
        .field<&TimeSpan::Ticks>("Ticks")
        .readonly("Days", [](const TimeSpan& t) { return t.Days(); })
        .readonly("Hours", [](const TimeSpan& t) { return t.Hours(); })
        .readonly("Minutes", [](const TimeSpan& t) { return t.Minutes(); })
        .readonly("Seconds", [](const TimeSpan& t) { return t.Seconds(); })
        .readonly("Milliseconds", [](const TimeSpan& t) { return t.Milliseconds(); })
        .readonly("TotalDays", [](const TimeSpan& t) { return t.TotalSeconds() / 86400; })
        .readonly("TotalHours", [](const TimeSpan& t) { return t.TotalSeconds() / 3600; })
        .readonly("TotalMinutes", [](const TimeSpan& t) { return t.TotalSeconds() / 60; })
        .readonly("TotalSeconds", [](const TimeSpan& t) { return t.TotalSeconds(); })
        .readonly("TotalMilliseconds", [](const TimeSpan& t) { return t.TotalSeconds() * 1000; })
        .method("Add", [](const TimeSpan& a, const TimeSpan& b) { return TimeSpan{TimeSpan::add(a.Ticks, b.Ticks, "TimeSpan.Add")}; })
        .params({"timeSpan"})
        .method("Subtract", [](const TimeSpan& a, const TimeSpan& b) {
            return TimeSpan{TimeSpan::subtract(a.Ticks, b.Ticks, "TimeSpan.Subtract")};
        })
        .params({"timeSpan"})
        .method("Negate", [](const TimeSpan& a) { return TimeSpan{TimeSpan::negate(a.Ticks, "TimeSpan.Negate")}; })
        .method("Duration", [](const TimeSpan& a) {
            // The lowest 64-bit value has no positive counterpart, so the sign is turned by
            // TimeSpan::negate and not by a plain minus.
            return TimeSpan{a.Ticks < 0 ? TimeSpan::negate(a.Ticks, "TimeSpan.Duration") : a.Ticks};
        })
        .method("CompareTo", [](const TimeSpan& a, const TimeSpan& b) { return compare(a.Ticks, b.Ticks); })
        .params({"timeSpan"})
        .method("Equals", [](const TimeSpan& a, const TimeSpan& b) { return a.Ticks == b.Ticks; })
        .params({"timeSpan"})
        .method("ToString", [](const TimeSpan& t) { return t.ToString(); })
        .staticFunction("FromTicks", [](int64_t ticks) { return TimeSpan{ticks}; })
        .params({"ticks"})
        .staticFunction("FromMilliseconds", [=](double v) { return TimeSpan{TimeSpan::ticksOf(v * perSecond / 1000, "TimeSpan.FromMilliseconds")}; })
        .params({"milliseconds"})
        .staticFunction("FromSeconds", [](double s) { return TimeSpan::FromSeconds(s, "TimeSpan.FromSeconds"); })
        .params({"seconds"})
        .staticFunction("FromMinutes", [](double m) { return TimeSpan::FromSeconds(m * 60, "TimeSpan.FromMinutes"); })
        .params({"minutes"})
        .staticFunction("FromHours", [](double h) { return TimeSpan::FromSeconds(h * 3600, "TimeSpan.FromHours"); })
        .params({"hours"})
        .staticFunction("FromDays", [](double d) { return TimeSpan::FromSeconds(d * 86400, "TimeSpan.FromDays"); })
        .params({"days"})
        .staticFunction("Parse", [](const std::string& s) {
            // Both failures keep their exception type and gain a prefix, by which a script can
            // tell malformed text from a span that is too long.
            try {
                return TimeUtility::GetTimeSpanFromDateString(s);
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument(std::string("FormatException: ") + e.what());
            } catch (const std::out_of_range& e) {
                throw std::out_of_range(std::string("OverflowException: ") + e.what());
            }
        })
        .params({"text"})
        .constant("Zero", TimeSpan{});
}

SLOT_EXPORT(TimeUtility, "TimeUtility") {
    // Parse failures reach the scripts as Lua errors.
    auto guarded = [](auto f) {
        return [f](const std::string& text) {
            try {
                return f(text);
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument(std::string("FormatException: ") + e.what());
            }
        };
    };
    // Stamps cross to Lua as signed 64-bit integers, so negative ones from scripts keep their bits
    // through the casts and are read back as times before 1970.
    c.staticFunction("GetFormatStringByTimeSpan", [](const TimeSpan& t) { return TimeUtility::GetFormatStringByTimeSpan(t); })
        .params({"timeSpan"})
        .staticFunction("GetTimeSpanFromDateString", guarded([](const std::string& s) { return TimeUtility::GetTimeSpanFromDateString(s); }))
        .params({"dateString"})
        .staticFunction("GetLocalTimeFromDateString", guarded([](const std::string& s) { return TimeUtility::GetLocalTimeFromDateString(s); }))
        .params({"dateString"})
        .staticFunction("GetTimeStampFromDateString",
                        guarded([](const std::string& s) { return static_cast<int64_t>(TimeUtility::GetTimeStampFromDateString(s)); }))
        .params({"dateString"})
        .staticFunction("GetTimeStampFromLocalTime", [](const DateTime& d) { return static_cast<int64_t>(TimeUtility::GetTimeStampFromLocalTime(d)); })
        .params({"dateTime"})
        .staticFunction("GetTimeStampFromUTCTime", [](const DateTime& d) { return static_cast<int64_t>(TimeUtility::GetTimeStampFromUTCTime(d)); })
        .params({"dateTime"})
        .staticFunction("GetUTCTimeFromTimeStamp", [](int64_t s) { return TimeUtility::GetUTCTimeFromTimeStamp(static_cast<uint64_t>(s)); })
        .params({"stamp"})
        .staticFunction("GetLocalTimeFromTimeStamp", [](int64_t s) { return TimeUtility::GetLocalTimeFromTimeStamp(static_cast<uint64_t>(s)); })
        .params({"stamp"})
        .staticFunction("GetLocalTimeFromUTCTime", [](const DateTime& d) { return TimeUtility::GetLocalTimeFromUTCTime(d); })
        .params({"dateTime"})
        .staticFunction("GetUtcTimeFromLocalTime", [](const DateTime& d) { return TimeUtility::GetUtcTimeFromLocalTime(d); })
        .params({"dateTime"});
}
