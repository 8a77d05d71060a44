// The pure rules of the hot update: may this app version run with the content, how far the
// bar is, and how a byte count reads. Kept apart so they can be checked case by case.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace HotUpdateRules {

// A version string as a 32-bit decimal integer: optional sign, digits, surrounding blanks
// allowed; anything else (empty, "12a", "1.2", out of range) is none.
std::optional<int32_t> ParseVersion(const std::string& text);

struct VersionDecision {
    bool needUpdate = false;
    std::vector<std::string> notes;  // why entries were skipped; the caller logs them
};

// No update when `versionList` holds `appVersion` exactly, or when some entry, read as an
// integer, is at most the app's version. Entries that are not decimal integers are skipped
// (noted); an app version that is not one can only run by exact match (noted).
VersionDecision CheckVersionNeedUpdate(const std::string& appVersion, const std::vector<std::string>& versionList);

// The bar: the first 0.1 belongs to the version check, the other 0.9 to the bundles to
// download. `requestProgress` is the running request's own progress.
float BundleProgress(float requestProgress, int32_t doneCount, int32_t sumCount);

// "1.0Kb", "1,023.0B": one decimal, thousands separators, unit without a space.
std::string DownLoadSizeStr(int64_t nSumSize);

}  // namespace HotUpdateRules
