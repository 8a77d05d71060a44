// Temp folders for tests.
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

// Creates a uniquely named folder under the system temp directory and deletes it with its contents
// when the object goes. mkdtemp replaces the six X characters in place while creating the folder,
// so the pattern ends up as the path.
TempDir::TempDir(std::string_view prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("TempDir: mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string TempDir::write(std::string_view name, std::string_view content) const {
    const std::string p = file(name);
    // A name such as "a/b.txt" needs folder a first.
    fs::create_directories(fs::path(p).parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("TempDir: cannot write " + p);
    return p;
}

std::string TempDir::read(const std::string& fullPath) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(fullPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> TempDir::list(std::string_view sub) const {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing folder sets ec and yields an empty list.
    for (auto& e : fs::directory_iterator(sub.empty() ? path_ : file(sub), ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace testsupport
