// Start-up of the attribution library and its conversion-data notices.
#include "host/ads/AppsFlyerSDKInterface.h"

#include <map>

#include <rapidjson/document.h>

#include "engine/core/Log.h"
#include "engine/io/JsonParse.h"
#include "engine/core/World.h"
#include "host/ads/AdsServices.h"
#include "host/base/AppSettings.h"
#include "luabind/Declare.h"
#include "services/attribution/AppEventsService.h"

using services::attribution::AttributionService;

namespace {

// The received JSON as a flat map of texts; nothing else reads it.
std::map<std::string, std::string> parseConversion(const std::string& text) {
    // Stays empty when the text does not parse or is not an object. A value that is not a string
    // keeps its key with an empty text: {"a":"x","b":5} gives a as "x" and b as "".
    std::map<std::string, std::string> out;
    rapidjson::Document doc;
    if (!engine::parseJson(text, doc) || !doc.IsObject()) return out;
    for (auto& m : doc.GetObject())
        out[m.name.GetString()] = m.value.IsString() ? m.value.GetString() : "";
    return out;
}

}  // namespace

void AppsFlyerSDKInterface::Init() { Instance(); }

// The service is fetched before the key is checked, so it exists even when the key is refused and
// the library is not started.
void AppsFlyerSDKInterface::onFirstFrame() {
    devKey = AppSettings::Instance().get("attributionDevKey");
    appID = AppSettings::Instance().get("attributionAppId");
    AttributionService* service = AdsServices::Instance().attribution();
    if (!service) return;
    if (!AttributionService::isValidDevKey(devKey)) {
        // The value itself is a secret and is not written.
        engine::Log::error(std::string("AppsFlyerSDKInterface: the setting \"attributionDevKey\" ") +
                           (devKey.empty() ? "is missing" : "is not 22 letters and digits") +
                           "; events are kept and sent once the library can start");
        return;
    }
    service->setIsDebug(true);
    // The service receives this component as its listener, which is why onDestroyed has to take it
    // back.
    service->initSDK(devKey, appID, this);
    service->startSDK();
}

// Drives both services from the frame loop. The getters make a service that does not exist yet, so
// this can be what creates the app-event service. After AdsServices is closed they return null and
// the update is skipped.
void AppsFlyerSDKInterface::onUpdate() {
    // Unscaled time keeps the services' clock running at its normal pace when the game is slowed
    // or paused through the time scale.
    const double now = world()->time().unscaledTime;
    if (AttributionService* service = AdsServices::Instance().attribution()) service->update(now);
    if (auto* events = AdsServices::Instance().appEvents()) events->update(now);
}

void AppsFlyerSDKInterface::onDestroyed() {
    SingleTonComponent<AppsFlyerSDKInterface>::onDestroyed();
    // AdsServices owns the service, which can outlive this component; without this it would keep a
    // pointer to a destroyed listener. During a world's shutdown the getter returns an existing
    // service but makes no new one, so the listener is still cleared.
    if (AttributionService* service = AdsServices::Instance().attribution()) service->setListener(nullptr);
}

void AppsFlyerSDKInterface::onConversionDataSuccess(const std::string& conversionData) {
    AttributionService::AFLog("onConversionDataSuccess", conversionData);
    parseConversion(conversionData);
}

// The failure is logged and nothing is retried from here.
void AppsFlyerSDKInterface::onConversionDataFail(const std::string& error) {
    AttributionService::AFLog("onConversionDataFail", error);
}

void AppsFlyerSDKInterface::onAppOpenAttribution(const std::string& attributionData) {
    AttributionService::AFLog("onAppOpenAttribution", attributionData);
    parseConversion(attributionData);
}

void AppsFlyerSDKInterface::onAppOpenAttributionFailure(const std::string& error) {
    AttributionService::AFLog("onAppOpenAttributionFailure", error);
}

SLOT_DECLARE(AppsFlyerSDKInterface, "AppsFlyerSDKInterface") {
    c.base<engine::Component>()
        .staticProperty("Instance", [] { return AppsFlyerSDKInterface::Instance(); })
        .staticFunction("Init", [] { AppsFlyerSDKInterface::Init(); });
}
