// The download scenario: files, the local server, and the two ways of fetching them.
#include "bench/engineio/DownloadScenario.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <random>

#include "engine/io/DownloadCache.h"
#include "engine/io/Sha256.h"
#include "engine/io/WebRequest.h"
#include "engine/io/WebRequestSystem.h"

namespace benchsupport {

namespace {
double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

DownloadScenario::DownloadScenario(int count, size_t bytes) : dir_("slot-bench-dl"), bytes_(bytes) {
    served_ = dir_.file("served");
    // The fixed seed gives every run the same file contents. One generator runs on through all the
    // files, so their bytes differ from one another.
    std::mt19937_64 rng(42);
    std::string body(bytes, '\0');
    for (int i = 0; i < count; ++i) {
        // Fills the body eight bytes at a time. A tail shorter than eight stays zero: 20 bytes
        // take two writes and leave the last four, while 2 MB divides evenly.
        for (size_t j = 0; j + 8 <= body.size(); j += 8) {
            const uint64_t v = rng();
            std::memcpy(body.data() + j, &v, 8);
        }
        // The three vectors grow together, so index i means the same file in names_, hashes_ and
        // urls_; the fetch methods rely on that.
        names_.push_back("bundle" + std::to_string(i) + "_" + std::to_string(bytes));
        dir_.write("served/" + names_.back(), body);
        hashes_.push_back(engine::Sha256::hash128Hex(body));
        urls_.push_back(server_.url("/content/" + names_.back()));
    }
    server_.mountDirectory("/content/", served_);
}

double DownloadScenario::fetchWithCurlCli(const std::string& outFolder) const {
    std::filesystem::create_directories(outFolder);
    std::string cmd = "curl -s -S --fail";
    // Each URL gets its own -o just before it, because curl pairs outputs with URLs in order.
    for (size_t i = 0; i < urls_.size(); ++i) cmd += " -o '" + outFolder + "/" + names_[i] + "' '" + urls_[i] + "'";
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system(cmd.c_str());
    const double s = seconds(start);
    return rc == 0 ? s : -1;
}

double DownloadScenario::fetchWithWebRequest(const std::string& outFolder, bool digest) const {
    std::filesystem::create_directories(outFolder);
    // One system serves the whole run and is built before the clock starts, so its set-up is not
    // measured.
    engine::WebRequestSystem web(nullptr);
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < urls_.size(); ++i) {
        auto r = engine::WebRequest::downloadToFile(urls_[i], outFolder + "/" + names_[i]);
        r->setComputeDigest(digest);
        r->send(&web);
        // Waits for this request before the next is created, so transfers never overlap. The first
        // failure ends the run.
        if (!web.pollUntilDone(*r, 1 << 30, 5) || !r->success()) return -1;
    }
    const double s = seconds(start);
    web.closeIdleConnections();
    return s;
}

double DownloadScenario::fetchWithDownloadCache(const std::string& cacheFolder) const {
    // Emptied before the clock starts; otherwise files kept from an earlier call could stand in
    // for downloads.
    std::filesystem::remove_all(cacheFolder);
    engine::WebRequestSystem web(nullptr);
    engine::DownloadCache cache(cacheFolder);
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < urls_.size(); ++i) {
        auto op = cache.fetch(urls_[i], hashes_[i], false, &web);
        for (int polls = 0; !op->isDone() && polls < (1 << 30); ++polls) {
            web.poll();
            // Checked again after the poll, so the one that finishes the fetch is not followed by
            // a wait that would be timed.
            if (!op->isDone()) web.waitForActivity(5);
        }
        if (!op->success()) return -1;
    }
    const double s = seconds(start);
    web.closeIdleConnections();
    return s;
}

}  // namespace benchsupport
