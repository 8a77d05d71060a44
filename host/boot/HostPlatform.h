// The engine facilities one running app opens from its settings (preferences, built-in
// resources, web requests, download cache, script codec key, the bundles' fonts for UI text)
// and closes at the end.
#pragma once
#include <functional>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/FontLookup.h"
#include "host/base/Singleton.h"

namespace engine {
class Preferences;
class CacheDownload;
class DownloadCache;
class FontLookup;
class WebRequest;
class WebRequestSystem;
class World;
}  // namespace engine

class CacheEviction;

class HostPlatform : public Singleton<HostPlatform> {
public:
    // Bundle downloads in flight at once unless the setting "maxParallelDownloads" says otherwise.
    static constexpr long kDefaultParallelDownloads = 8;

    HostPlatform();
    ~HostPlatform();

    // Opens every facility from AppSettings and joins the web requests and, when a font finder
    // was given, the font lookup (UI text labels find their fonts through it) to `world`.
    // Returns false with `error` when one cannot be opened.
    bool Open(engine::World& world, std::string& error);
    // Closes them (before the world goes away); the defaults read none afterwards.
    void Close();
    bool isOpen() const { return preferences_ != nullptr; }
    // Adds `stop` to what every Close of an open platform runs first: service layers whose
    // threads and requests must end while the world and web requests still exist.
    void stopBeforeClose(std::function<void()> stop) { stoppers_.push_back(std::move(stop)); }
    // How the font lookup of every later Open finds fonts (the app gives the bundle search of
    // host/assets, which this folder sits below).
    void findFontsWith(engine::FontLookup::Find find) { findFonts_ = std::move(find); }

    engine::Preferences& preferences();
    engine::DownloadCache& downloadCache();
    // The download cache in use: the one Open made, or one lent with lendDownloadCache; none
    // before either.
    engine::DownloadCache* downloadCacheInUse() const { return cacheInUse_; }
    // Uses `cache` (owned by the caller) until Close or the next Open, for code that runs the
    // bundle walk without opening the whole platform (tests, benchmarks).
    void lendDownloadCache(engine::DownloadCache* cache) { cacheInUse_ = cache; }
    engine::WebRequestSystem& web();
    // Removes old content from the download cache between updates.
    CacheEviction& eviction() { return *eviction_; }

    // A request sent ahead of the code that will want it (the update's version file and
    // manifest go out on the first frame, before the init script asks for them). Taken once, by
    // URL, and only within `maxAgeFrames` frames of being kept; all are dropped at Close.
    void keepEarlyRequest(std::shared_ptr<engine::WebRequest> request);
    std::shared_ptr<engine::WebRequest> takeEarlyRequest(const std::string& url, int64_t maxAgeFrames);
    void dropEarlyRequests();
    // Whether takeEarlyRequest or dropEarlyRequests ran since Open (the update took over).
    bool earlyRequestsClaimed() const { return earlyClaimed_; }
    // Bundle downloads started from the early manifest, before the walk that will load them;
    // the walk takes each over by URL and hash, and drops those it does not name.
    void keepEarlyDownload(std::shared_ptr<engine::CacheDownload> download);
    std::shared_ptr<engine::CacheDownload> takeEarlyDownload(const std::string& url, const std::string& hash);
    bool hasEarlyDownload(const std::string& url, const std::string& hash) const;
    void dropEarlyDownloads();

    // "file:///" + an absolute path (its own leading "/" dropped, so there are three).
    static std::string FileUrl(const std::string& path);

private:
    std::unique_ptr<engine::Preferences> preferences_;
    std::unique_ptr<engine::WebRequestSystem> web_;
    std::unique_ptr<engine::DownloadCache> cache_;
    std::unique_ptr<engine::FontLookup> fonts_;
    engine::DownloadCache* cacheInUse_ = nullptr;
    std::vector<std::function<void()>> stoppers_;
    engine::FontLookup::Find findFonts_;
    std::unique_ptr<CacheEviction> eviction_;
    struct EarlyRequest {
        std::shared_ptr<engine::WebRequest> request;
        int64_t frame = 0;
    };
    std::vector<EarlyRequest> early_;
    bool earlyClaimed_ = false;
    std::vector<std::shared_ptr<engine::CacheDownload>> earlyDownloads_;
};
