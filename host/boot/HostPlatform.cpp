// Opening and closing of the app's engine facilities.
#include "host/boot/HostPlatform.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "engine/io/BuiltinResources.h"
#include "engine/io/DownloadCache.h"
#include "engine/io/Preferences.h"
#include "engine/io/WebRequest.h"
#include "engine/io/WebRequestSystem.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/text/FontLookup.h"
#include "host/base/AppSettings.h"
#include "host/base/Rc4Helper.h"

HostPlatform::HostPlatform() = default;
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
    if (const std::string side = s.get("fontAtlasMaxSide"); !side.empty()) {
        int px = 0;
        const auto [end, ec2] = std::from_chars(side.data(), side.data() + side.size(), px);
        if (ec2 != std::errc() || end != side.data() + side.size() || px < 256 || px > engine::Texture::maxSide) {
            error = "HostPlatform: fontAtlasMaxSide \"" + side + "\" is not a whole number of pixels in 256.." +
                    std::to_string(engine::Texture::maxSide);
            return false;
        }
        engine::Font::atlasLimit = px;
    }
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
    cacheInUse_ = cache_.get();
    web_ = std::make_unique<engine::WebRequestSystem>(&world);
    web_->setCaFile(s.caFile);
    if (findFonts_) fonts_ = std::make_unique<engine::FontLookup>(&world, findFonts_);
    return true;
}

void HostPlatform::Close() {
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
