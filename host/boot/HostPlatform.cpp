// Opening and closing of the app's engine facilities.
#include "host/boot/HostPlatform.h"

#include <filesystem>
#include <stdexcept>

#include "engine/io/BuiltinResources.h"
#include "engine/io/DownloadCache.h"
#include "engine/core/LogConsole.h"
#include "engine/io/Preferences.h"
#include "engine/io/WebRequest.h"
#include "engine/io/WebRequestSystem.h"
#include "host/boot/AppSettings.h"
#include "host/script/Rc4Helper.h"

// Opens the engine services one app run needs and closes them again, publishing the preferences
// and the download cache as process-wide defaults while they are open. Open starts with Close, so
// it can be repeated, and the destructor closes too. The accessors throw std::logic_error when
// their service is not there, so Open must have succeeded before they are used.
HostPlatform::HostPlatform() = default;
HostPlatform::~HostPlatform() { Close(); }

bool HostPlatform::Open(engine::World& world, std::string& error) {
    Close();
    const AppSettings& s = AppSettings::Instance();
    std::error_code ec;
    // The error_code form reports failure without a filesystem exception; a folder that already
    // exists is not an error.
    std::filesystem::create_directories(s.persistentDataFolder, ec);
    if (ec) {
        error = "HostPlatform: cannot create the persistent data folder " + s.persistentDataFolder + ": " + ec.message();
        return false;
    }
    // Class registration is per process, while Open may run many times, so the flag outlives each
    // Close.
    static bool registered = false;
    if (!registered) {
        engine::registerEngineIoClasses();
        registered = true;
    }
    engine::BuiltinResources::setFolder(s.builtinResourcesFolder);
    // Drops resources cached from an earlier folder, which could otherwise be served after a
    // reopen with other settings.
    engine::BuiltinResources::clearCache();
    Rc4Helper::SetPackageIdentifier(s.packageId);

    preferences_ = std::make_unique<engine::Preferences>(s.persistentDataFolder + "/preferences.sqlite");
    if (!preferences_->isOpen()) {
        error = "HostPlatform: cannot open the preferences in " + s.persistentDataFolder;
        // isOpen() tests only this pointer, so a failed open must not leave an object behind.
        preferences_.reset();
        return false;
    }
    engine::Preferences::SetDefault(preferences_.get());
    cache_ = std::make_unique<engine::DownloadCache>(s.persistentDataFolder + "/DownloadCache");
    engine::DownloadCache::setDefaultCache(cache_.get());
    web_ = std::make_unique<engine::WebRequestSystem>(&world);
    web_->setCaFile(s.caFile);
    return true;
}

void HostPlatform::Close() {
    web_.reset();
    // The default is cleared only if it is still this object's cache, and before the reset, while
    // the pointer can still be compared. A default set by someone else is left alone.
    if (engine::DownloadCache::defaultCache() == cache_.get()) engine::DownloadCache::setDefaultCache(nullptr);
    cache_.reset();
    // Saving has to precede the reset below, which destroys the store.
    if (preferences_) preferences_->Save();
    if (engine::Preferences::Default() == preferences_.get()) engine::Preferences::SetDefault(nullptr);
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
