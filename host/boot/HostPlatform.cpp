// Opening and closing of the app's engine facilities.
#include "host/boot/HostPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <stdexcept>

#include "engine/io/BuiltinResources.h"
#include "engine/core/AsciiText.h"
#include "engine/io/DownloadCache.h"
#include "engine/core/LogConsole.h"
#include "engine/core/World.h"
#include "engine/io/Ed25519.h"
#include "engine/io/Preferences.h"
#include "engine/io/WebRequest.h"
#include "engine/io/WebRequestSystem.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/text/FontLookup.h"
#include "host/base/AppSettings.h"
#include "host/base/Rc4Helper.h"
#include "host/boot/CacheEviction.h"

HostPlatform::HostPlatform() : eviction_(std::make_unique<CacheEviction>()) {}
// At exit the layers that registered a stop were made after this object, so they are gone already.
HostPlatform::~HostPlatform() {
    stoppers_.clear();
    Close();
}

bool HostPlatform::Open(engine::World& world, std::string& error) {
    Close();
    const AppSettings& s = AppSettings::Instance();
    // Checked before anything is created: the script codec cannot start without it.
    if (!s.check(error)) return false;
    std::error_code ec;
    std::filesystem::create_directories(s.persistentDataFolder, ec);
    if (ec) {
        error = "HostPlatform: cannot create the persistent data folder " + s.persistentDataFolder + ": " + ec.message();
        return false;
    }
    engine::Font::atlasLimit = int(s.getInteger("fontAtlasMaxSide", 256, engine::Texture::maxSide, engine::Font::atlasLimit));
    engine::BuiltinResources::setFolder(s.builtinResourcesFolder);
    engine::BuiltinResources::clearCache();
    Rc4Helper::SetPackageIdentifier(s.packageId);

    preferences_ = std::make_unique<engine::Preferences>(s.persistentDataFolder + "/preferences.sqlite");
    if (!preferences_->isOpen()) {
        // Not started on empty preferences: the stored manifest and test-user id stay as they are.
        error = "HostPlatform: cannot open the preferences '" + preferences_->path() + "': " + preferences_->openError();
        preferences_.reset();
        return false;
    }
    engine::Preferences::setCurrent(preferences_.get());
    cache_ = std::make_unique<engine::DownloadCache>(s.persistentDataFolder + "/DownloadCache");
    // A server or proxy that mangles range answers can be worked around by switching it off.
    cache_->setResumeDownloads(s.get("resumeDownloads") != "false");
    cacheInUse_ = cache_.get();
    web_ = std::make_unique<engine::WebRequestSystem>(&world);
    web_->setCaFile(s.caFile);
    if (findFonts_) fonts_ = std::make_unique<engine::FontLookup>(&world, findFonts_);
    // Bundle downloads run this many at a time (HTTP/2 multiplexes them on one connection).
    const int64_t lanes = s.getInteger("maxParallelDownloads", 1, 64, kDefaultParallelDownloads);
    web_->setQueuedTransferLimit(static_cast<size_t>(lanes));
    // A content key that does not read would refuse every update: said at once instead.
    if (const std::string key = s.get("contentPublicKey"); !key.empty()) {
        std::string why;
        if (!engine::Ed25519::isPublicKey(key, &why)) {
            error = "HostPlatform: contentPublicKey: " + why;
            web_.reset();
            return false;
        }
    }
    return true;
}

void HostPlatform::keepEarlyRequest(std::shared_ptr<engine::WebRequest> request) {
    const engine::World* world = engine::World::current();
    early_.push_back({std::move(request), world ? world->time().frameCount : 0});
}

std::shared_ptr<engine::WebRequest> HostPlatform::takeEarlyRequest(const std::string& url, int64_t maxAgeFrames) {
    earlyClaimed_ = true;
    const engine::World* world = engine::World::current();
    const int64_t now = world ? world->time().frameCount : 0;
    for (auto it = early_.begin(); it != early_.end(); ++it) {
        if (it->request->url() != url) continue;
        auto request = std::move(it->request);
        const bool fresh = now - it->frame <= maxAgeFrames;
        early_.erase(it);
        if (fresh) return request;
        request->abort();
        return nullptr;
    }
    return nullptr;
}

void HostPlatform::dropEarlyRequests() {
    earlyClaimed_ = true;
    for (auto& e : std::exchange(early_, {})) e.request->abort();
}

void HostPlatform::keepEarlyDownload(std::shared_ptr<engine::CacheDownload> download) {
    earlyDownloads_.push_back(std::move(download));
}

bool HostPlatform::hasEarlyDownload(const std::string& url, const std::string& hash) const {
    const std::string h = engine::toLowerAscii(hash);
    return std::any_of(earlyDownloads_.begin(), earlyDownloads_.end(),
                       [&](const auto& d) { return d->url() == url && d->hash() == h && (!d->isDone() || d->success()); });
}

std::shared_ptr<engine::CacheDownload> HostPlatform::takeEarlyDownload(const std::string& url, const std::string& hash) {
    const std::string h = engine::toLowerAscii(hash);
    for (auto it = earlyDownloads_.begin(); it != earlyDownloads_.end(); ++it) {
        if ((*it)->url() != url || (*it)->hash() != h) continue;
        auto download = std::move(*it);
        earlyDownloads_.erase(it);
        return download;
    }
    return nullptr;
}

void HostPlatform::dropEarlyDownloads() {
    // What a transferring one received is kept for a resume, as for any download given up.
    for (auto& d : std::exchange(earlyDownloads_, {}))
        if (!d->isDone()) d->abort();
}

void HostPlatform::Close() {
    eviction_->stop();  // before the cache folder's owner goes
    dropEarlyRequests();
    dropEarlyDownloads();
    earlyClaimed_ = false;
    // The service layers' threads and requests stop while the world and web requests still exist.
    if (preferences_)
        for (auto& stop : stoppers_) stop();
    fonts_.reset();
    web_.reset();
    cacheInUse_ = nullptr;
    cache_.reset();
    if (preferences_) preferences_->save();
    if (engine::Preferences::current() == preferences_.get()) engine::Preferences::setCurrent(nullptr);
    preferences_.reset();
}

engine::Preferences& HostPlatform::preferences() {
    if (!preferences_) throw std::logic_error("HostPlatform: preferences used before Open");
    return *preferences_;
}

engine::DownloadCache& HostPlatform::downloadCache() {
    if (!cache_) throw std::logic_error("HostPlatform: download cache used before Open");
    return *cache_;
}

engine::WebRequestSystem& HostPlatform::web() {
    if (!web_) throw std::logic_error("HostPlatform: web requests used before Open");
    return *web_;
}

std::string HostPlatform::FileUrl(const std::string& path) {
    // Escaped, so a folder named with a space, "#", "?" or "%" is still read from where it is.
    std::string_view p = path;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    return "file:///" + engine::percentEncode(p, "/");
}
