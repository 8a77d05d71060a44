// A folder under the system temp directory that lives as long as the object.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempDir {
public:
    explicit TempDir(std::string_view prefix = "slot-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path()/name
    std::string file(std::string_view name) const;
    // Writes `content` to path()/name (creating sub-folders) and returns the full path.
    std::string write(std::string_view name, std::string_view content) const;
    static std::string read(const std::string& fullPath);
    // Names of the entries directly in path()/sub, sorted.
    std::vector<std::string> list(std::string_view sub = {}) const;

private:
    std::string path_;
};

}  // namespace testsupport
