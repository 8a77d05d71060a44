// The version rule, the progress arithmetic and the size text of the hot update.
#include "host/boot/HotUpdateRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace HotUpdateRules {

// Outer whitespace and one sign are accepted: " +12 " gives 12, while "", "-" and "1.2" give none.
std::optional<int32_t> ParseVersion(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    if (b == e) return std::nullopt;
    bool negative = false;
    if (text[b] == '+' || text[b] == '-') {
        negative = text[b] == '-';
        ++b;
    }
    if (b == e) return std::nullopt;
    int64_t value = 0;
    for (size_t i = b; i < e; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Lets 2147483648 through because it is the magnitude of the smallest int32_t. Stopping
        // here also keeps the int64_t from overflowing on long digit strings.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // With the sign applied, "-2147483648" is kept and "2147483648" is refused.
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return std::nullopt;
    return static_cast<int32_t>(value);
}

VersionDecision CheckVersionNeedUpdate(const std::string& appVersion, const std::vector<std::string>& versionList) {
    VersionDecision d;
    // Compared as text first, so a listed version passes even if it is not a number.
    if (std::find(versionList.begin(), versionList.end(), appVersion) != versionList.end()) return d;
    auto current = ParseVersion(appVersion);
    if (!current) {
        d.notes.push_back("CheckVersionNeedUpdate: app version \"" + appVersion +
                          "\" is not a decimal integer and is not listed in versionList: app update required");
        d.needUpdate = true;
        return d;
    }
    for (const auto& entry : versionList) {
        auto v = ParseVersion(entry);
        // A bad entry is noted and skipped, so it neither forces nor prevents an update.
        if (!v) {
            d.notes.push_back("CheckVersionNeedUpdate: versionList entry \"" + entry +
                              "\" is not a decimal integer, skipped");
            continue;
        }
        // One entry at or below the app version is enough. App "12" with "15" and "10" needs no
        // update; with "15" alone, or with an empty list, it does.
        if (*v <= *current) return d;
    }
    d.needUpdate = true;
    return d;
}

float BundleProgress(float requestProgress, int32_t doneCount, int32_t sumCount) {
    // NaN is replaced first because clamp would pass it through.
    float p = std::clamp(std::isnan(requestProgress) ? 0.0f : requestProgress, 0.0f, 1.0f);
    // A generation without counted downloads has no bundle share to split.
    float share = sumCount > 0 ? (p + static_cast<float>(doneCount)) / static_cast<float>(sumCount) : p;
    // The first tenth is reserved, so bundles move the bar from 0.1 to 1.0. Half of the third of
    // four bundles gives 2.5 / 4 = 0.625, shown as 0.6625.
    return std::clamp(share * 0.9f + 0.1f, 0.0f, 1.0f);
}

namespace {

// One decimal with "," between thousands, like the device's default number format.
std::string groupedOneDecimal(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    std::string s = buf;
    size_t start = (s[0] == '-') ? 1 : 0;
    size_t dot = s.find('.');
    std::string out = s.substr(0, start);
    std::string whole = s.substr(start, dot - start);
    for (size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in where a multiple of three digits remains: "1024" gets it before index 1,
        // giving "1,024". The sign was set aside so that it is not counted.
        if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
        out += whole[i];
    }
    out += s.substr(dot);
    // A small negative such as -0.04 rounds to "-0.0"; the sign is dropped.
    if (out == "-0.0") out = "0.0";
    return out;
}

}  // namespace

std::string DownLoadSizeStr(int64_t n) {
    // The unit is chosen from the exact byte count, before rounding, so 1048575 prints as
    // "1,024.0Kb" and 1048576 as "1.0Mb". Negative counts fall through to plain bytes.
    if (n > 1073741823) return groupedOneDecimal(static_cast<float>(n) / 1073741824.0f) + "Gb";
    if (n > 1048575) return groupedOneDecimal(static_cast<float>(n) / 1048576.0f) + "Mb";
    if (n >= 1024) return groupedOneDecimal(static_cast<float>(n) / 1024.0f) + "Kb";
    return groupedOneDecimal(static_cast<double>(n)) + "B";
}

}  // namespace HotUpdateRules
