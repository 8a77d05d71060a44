// A reusable download scenario: N files of a given size served by a local HTTP server, fetched
// either through engine::WebRequest (one at a time, like an update) or by one `curl` process
// that reuses its connection. Benchmarks compare the two in the same run.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tests/support/LocalServer.h"
#include "tests/support/TempDir.h"

namespace benchsupport {

class DownloadScenario {
public:
    // Writes `count` files of `bytes` pseudo-random bytes into a served folder "/content/".
    DownloadScenario(int count, size_t bytes);

    testsupport::LocalServer& server() { return server_; }
    const std::string& servedFolder() const { return served_; }
    const std::vector<std::string>& urls() const { return urls_; }
    const std::vector<std::string>& names() const { return names_; }
    size_t bytesPerFile() const { return bytes_; }

    // Seconds to fetch every URL into `outFolder` with one `curl` command line (one
    // connection); negative when curl failed.
    double fetchWithCurlCli(const std::string& outFolder) const;
    // Seconds to fetch every URL into `outFolder` through engine::WebRequest::downloadToFile,
    // one after another, polled the way the frame loop polls; negative on a failed request.
    // With `digest` each file's SHA-256 is computed while it arrives, as the download cache does.
    double fetchWithWebRequest(const std::string& outFolder, bool digest = false) const;

    // Seconds to fetch every URL through a fresh engine::DownloadCache in `cacheFolder`
    // (verified against each file's hash, synced, renamed into place); negative on a failure.
    double fetchWithDownloadCache(const std::string& cacheFolder) const;
    const std::vector<std::string>& hashes() const { return hashes_; }

private:
    std::vector<std::string> hashes_;
    testsupport::TempDir dir_;
    testsupport::LocalServer server_;
    std::string served_;
    std::vector<std::string> names_, urls_;
    size_t bytes_;
};

}  // namespace benchsupport
