// Builds zip archives for tests and benchmarks (entries stored in the order given).
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, content

// Writes the archive to `path`; throws std::runtime_error on failure. `compress` false stores
// entries uncompressed.
void writeZip(const std::string& path, const ZipEntries& entries, bool compress = true);
// The archive's bytes.
std::string makeZip(const ZipEntries& entries, bool compress = true);

}  // namespace testsupport
