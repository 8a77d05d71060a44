// Old content leaves the download cache on a thread of its own, at a quiet moment after an
// update finished: whatever the current manifest, the packaged list and the last-known-good
// manifest do not name. Stopped (and waited for) before the next update starts.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/DownloadCache.h"

class AssetBundleHotUpdateConfig;

class CacheEviction {
public:
    // Preference key of the manifest text of the last update that finished.
    static constexpr const char* kLastGoodManifestKey = "HotUpdateConfig.lastgood.db";

    CacheEviction() = default;
    ~CacheEviction() { stop(); }
    CacheEviction(const CacheEviction&) = delete;
    CacheEviction& operator=(const CacheEviction&) = delete;

    // The stored names of every entry of `manifest` (both maps), under its web and packaged URLs.
    static void addNames(const AssetBundleHotUpdateConfig& manifest, std::vector<std::string>& out);
    // The same for the packaged list.
    static void addPackagedNames(std::vector<std::string>& out);

    // Starts removing from `folder` what `keep` does not name; `spare` (the last-known-good
    // release's files) stays unless the folder holds more than `maxBytes` (0: no bound).
    void start(std::string folder, std::set<std::string> keep, std::vector<std::string> spare, int64_t maxBytes);
    // Cancels a running eviction between two files and waits for its thread.
    void stop();
    bool running() const { return running_.load(); }
    // Once it is no longer running, on the frame loop's thread: logs what it did.
    void logResult(int64_t maxBytes) const;
    // Tests: hears each file before it goes (on the eviction's thread).
    std::function<void(const std::string&)> onRemove;

private:
    std::thread thread_;
    std::atomic<bool> cancel_{false}, running_{false};
    engine::DownloadCache::EvictionResult result_;  // written by the thread before running_ drops
};
