-- Date-times and durations: the arithmetic and formats of the time conversions.
local D, S, U, K = Host.DateTime, Host.TimeSpan, Host.TimeUtility, Host.DateTimeKind
local function fails(pattern, f, ...)
    local ok, err = pcall(f, ...)
    assert(not ok, "expected an error matching " .. pattern)
    assert(tostring(err):find(pattern, 1, true), tostring(err))
end

local t = D.FromDate(2026, 12, 24, 1, 2, 3, K.Utc)
assert(t.Kind == K.Utc and t.Year == 2026 and t.Month == 12 and t.Day == 24 and t.Hour == 1 and t.Second == 3)
assert(t.DayOfWeek == 4 and t.DayOfYear == 358, "a Thursday, day 358")
assert(t:ToString() == "2026/12/24 01:02:03")
assert(t:ToString("yyyy-MM-dd'T'HH:mm:ss.fff") == "2026-12-24T01:02:03.000")
assert(t:ToString("d/M/yy h:m tt \\H") == "24/12/26 1:2 AM H")
assert(t.Date:ToString() == "2026/12/24 00:00:00" and t.TimeOfDay.TotalSeconds == 3723)

-- Arithmetic: adding and subtracting durations, the difference of two date-times.
local later = t:AddHours(25):AddMinutes(1):AddSeconds(1.5)
assert(later:ToString("yyyy/MM/dd HH:mm:ss.fff") == "2026/12/25 02:03:04.500")
local d = later:Subtract(t)
assert(d.Days == 1 and d.Hours == 1 and d.Minutes == 1 and d.Seconds == 1 and d.Milliseconds == 500)
assert(d.TotalHours > 25 and d.TotalMinutes == 1501.025 and d.TotalMilliseconds == 90061500)
assert(d:ToString() == "1.01:01:01.5000000" and d:Negate():ToString() == "-1.01:01:01.5000000")
assert(d:Negate():Duration():Equals(d) and d:Add(d:Negate()):Equals(S.Zero))
assert(later:Subtract(d):Equals(t) and t:Add(d):Equals(later) and t:AddDays(-1).Day == 23)
assert(t:CompareTo(later) == -1 and later:CompareTo(t) == 1 and t:CompareTo(t) == 0)
assert(S.FromMinutes(90):CompareTo(S.FromHours(1.5)) == 0 and S.FromDays(1).TotalHours == 24)
assert(S.FromMilliseconds(1500).TotalSeconds == 1.5 and S.FromTicks(10000000).Seconds == 1)

-- The duration formats: "hh:mm:ss" without days, and the general short form parsed back.
assert(U.GetFormatStringByTimeSpan(S.FromHours(25)) == "01:00:00")
local parsed = S.Parse("-1:02:03:04.25")
assert(parsed.Days == -1 and parsed.Hours == -2 and parsed.TotalSeconds == -(86400 + 7384.25))
assert(U.GetTimeSpanFromDateString("2:03:04"):ToString() == "02:03:04")
fails("FormatException", S.Parse, "2:60:00")

-- Time stamps, and local time back and forth through the device's zone.
assert(U.GetTimeStampFromUTCTime(D.FromDate(1970, 1, 2, 0, 0, 0, K.Utc)) == 86400)
assert(U.GetUTCTimeFromTimeStamp(86400):Equals(D.FromDate(1970, 1, 2)))
local noon = D.FromDate(2026, 6, 1, 12, 0, 0, K.Local)
assert(noon:ToUniversalTime().Kind == K.Utc and noon:ToUniversalTime():ToLocalTime():Equals(noon))
assert(U.GetTimeStampFromLocalTime(noon) == U.GetTimeStampFromUTCTime(noon:ToUniversalTime()))

-- Dates that do not exist, and wrong argument types, are errors.
fails("no such date-time: 2026/2/29", D.FromDate, 2026, 2, 29)
fails("no such date-time", D.FromDate, 2026, 1, 1, 24, 0, 0)
fails("AddDays", t.AddDays, t, "one")
fails("FromDate", D.FromDate, 2026.5, 1, 1)
