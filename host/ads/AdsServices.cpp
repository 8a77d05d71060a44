// Builds the desktop service layers from the app's settings.
#include "host/ads/AdsServices.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/ads/AdsLuaEventManager.h"
#include "host/base/AppSettings.h"
#include "host/boot/HostPlatform.h"
#include "services/ads/DesktopAdsLibrary.h"
#include "services/attribution/GraphAppEvents.h"
#include "services/attribution/ServerEventsAttribution.h"
#include "services/http/WebRequestTransport.h"

namespace {

// The whole value has to read as a number: "2.5" gives 2.5, while "2.5s" stops at the "s" and
// gives the fallback. An empty value is caught first, because strtod would turn it into 0 with its
// end on the terminator, which passes for a good number.
double number(const std::string& key, double fallback) {
    const std::string v = AppSettings::Instance().get(key);
    if (v.empty()) return fallback;
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    return end && *end == '\0' ? d : fallback;
}

// The fallback applies to an empty value alone. Other texts are compared exactly, so "True" or "2"
// reads as false even where the fallback is true.
bool flag(const std::string& key, bool fallback) {
    const std::string v = AppSettings::Instance().get(key);
    if (v.empty()) return fallback;
    return v == "true" || v == "on" || v == "1" || v == "yes";
}

std::string text(const std::string& key, const std::string& fallback) {
    const std::string v = AppSettings::Instance().get(key);
    return v.empty() ? fallback : v;
}

}  // namespace

// The layers' threads and requests stop before the platform closes what they run on.
AdsServices::AdsServices() {
    HostPlatform::Instance().stopBeforeClose([this] { Close(); });
}
// Other singletons may be gone already at exit: only this one's own layers are released here.
AdsServices::~AdsServices() { release(); }

std::string AdsServices::adUnitIdKey(const std::string& formatName) { return "adUnitId" + formatName; }

std::string AdsServices::adUnitId(const std::string& formatName) {
    return AppSettings::Instance().get(adUnitIdKey(formatName));
}

std::string AdsServices::storeFolder() { return AppSettings::Instance().persistentDataFolder; }

// Makes the layer on the first call and returns the same one until it is released or replaced. The
// pointer stays owned here, so callers ask again and check for null instead of keeping it. After
// Close it is null until Open or one of the install calls clears closed_.
services::ads::AdsLibrary* AdsServices::ads() {
    engine::World* world = engine::World::current();
    // Nothing is made for a world that is being torn down (its components' last calls).
    if (!ads_ && !closed_ && !(world && world->shuttingDown())) {
        services::ads::DesktopAdsOptions o;
        // Each option's own default serves as the fallback, so an unset key leaves it unchanged.
        o.initDelay = number("adsInitDelay", o.initDelay);
        for (int i = 0; i < services::ads::kAdFormatCount; ++i) {
            const std::string name = services::ads::formatName(static_cast<services::ads::AdFormat>(i));
            auto& f = o.formats[i];
            // The format's own key wins, then the key shared by the formats, then the built-in
            // default. With "adsLoadDelay" at 2 and no valid number under the format's key, the
            // delay is 2.
            f.loadDelay = number("adsLoadDelay" + name, number("adsLoadDelay", f.loadDelay));
            f.fillRate = number("adsFillRate" + name, number("adsFillRate", f.fillRate));
            f.errorMessage = text("adsErrorMessage" + name, text("adsErrorMessage", f.errorMessage));
        }
        o.networkAvailable = flag("adsNetwork", true);
        o.showSeconds = number("adsShowSeconds", o.showSeconds);
        o.failToShowRate = number("adsFailToShowRate", o.failToShowRate);
        o.advertisingId = text("advertisingId", "none");
        o.playServicesAvailable = flag("playServicesAvailable", true);
        o.frameClock = flag("adsFrameClock", false);
        ads_ = std::make_unique<services::ads::DesktopAdsLibrary>(std::move(o), world);
    }
    return ads_.get();
}

// Follows the same rules as ads(): made once, null while closed, and not made during a world's
// shutdown.
services::attribution::AttributionService* AdsServices::attribution() {
    engine::World* world = engine::World::current();
    if (!attribution_ && !closed_ && !(world && world->shuttingDown())) {
        const AppSettings& s = AppSettings::Instance();
        services::attribution::ServerEventsOptions o;
        o.root = s.get("attributionRoot");
        o.storePath = storeFolder() + "/attribution-events.db";
        o.customerUserId = text("customerUserId", s.deviceId);
        // Asking for the id also makes the ads layer if it does not exist yet; with no layer the
        // id is "none".
        o.advertisingId = ads() ? ads()->AdvertisingId() : "none";
        o.conversionData = s.get("attributionConversionData");
        // Without a root there is nowhere to send: events wait in the durable queue.
        services::HttpTransport* transport = o.root.empty() ? nullptr : webTransport();
        attribution_ = std::make_unique<services::attribution::ServerEventsAttribution>(std::move(o), transport);
    }
    return attribution_.get();
}

// The id and settings are read once, when the service is made; later changes to them wait until it
// is made anew.
services::attribution::AppEventsService* AdsServices::appEvents() {
    engine::World* world = engine::World::current();
    if (!appEvents_ && !closed_ && !(world && world->shuttingDown())) {
        services::attribution::GraphAppEventsOptions o;
        o.root = AppSettings::Instance().get("graphApiRoot");
        o.appId = AppSettings::Instance().get("facebookAppId");
        o.clientToken = AppSettings::Instance().get("facebookClientToken");
        o.advertiserId = ads() ? ads()->AdvertisingId() : "none";
        services::HttpTransport* transport = o.root.empty() ? nullptr : webTransport();
        appEvents_ = std::make_unique<services::attribution::GraphAppEvents>(std::move(o), transport);
    }
    return appEvents_.get();
}

// Reopens all three layers, not just this one: after a Close, the other two can again be made from
// the settings on their next use. Installing null leaves the slot empty, so the next ads() builds
// the desktop layer.
void AdsServices::installAds(std::unique_ptr<services::ads::AdsLibrary> library) {
    closed_ = false;
    ads_ = std::move(library);
}

void AdsServices::installAttribution(std::unique_ptr<services::attribution::AttributionService> service) {
    closed_ = false;
    attribution_ = std::move(service);
}

void AdsServices::installAppEvents(std::unique_ptr<services::attribution::AppEventsService> service) {
    closed_ = false;
    appEvents_ = std::move(service);
}

void AdsServices::Close() {
    // Set before anything is released, so a call that arrives while a layer is being destroyed
    // gets null instead of building a new layer.
    closed_ = true;
    // The scripts' callbacks go before their Lua environment closes.
    AdsLuaEventManager::Instance().SetLuaOnReceivedRewardEvent({});
    AdsLuaEventManager::Instance().SetLuaOnAdLoadedEvent({});
    release();
}

// The transport goes last because the attribution and app-event services were given a plain
// pointer to it.
void AdsServices::release() {
    ads_.reset();
    attribution_.reset();
    appEvents_.reset();
    transport_.reset();
}

// One transport is shared by the attribution and app-event services and made when the first of
// them has a root to send to. The CA file is applied at that moment, so a later change of the
// setting has no effect until the transport is made again.
services::HttpTransport* AdsServices::webTransport() {
    if (!transport_) {
        transport_ = std::make_unique<services::WebRequestTransport>();
        transport_->setCaFile(AppSettings::Instance().caFile);
    }
    return transport_.get();
}
