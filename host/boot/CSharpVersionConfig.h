// The version file record: which app versions may run with the content on the server, and
// which installs are test users. Parsed whole or not at all.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CSharpVersionConfig {
public:
    std::vector<std::string> versionList;
    std::vector<std::string> testUsers;
    // "nReleaseSerial": the release's number, rising from one release to the next; written by
    // signed builds (-1: absent). With a content key, a host refuses a lower one than it last
    // installed.
    int64_t nReleaseSerial = -1;

    // The whole text as a version file; none (with `error` filled) when it is not valid JSON,
    // not an object, or a listed key has the wrong type. Unknown keys are ignored.
    static std::shared_ptr<CSharpVersionConfig> Parse(std::string_view text, std::string* error = nullptr);
    std::string ToJson(bool pretty = true) const;
};
