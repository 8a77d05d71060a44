// The scripts' listener on the ads event bridge.
#include "host/ads/AdsLuaEventManager.h"

#include "host/ads/AdsEventName.h"
#include "host/ads/AdsMainThreadEventManager.h"
#include "luabind/Declare.h"

// Carries two ad events from the bridge to callbacks that scripts set. Init registers this object
// under two event names, and adsHandlers maps those same names to the methods that receive them,
// so a new event needs an entry in both. Each handler turns its payload into text here and calls
// its callback if one is set. A std::string or a const char* payload is accepted; a null pointer
// or another type gives an empty text.
std::string AdsPayloadText(const EventObject& o) {
    if (auto* s = std::any_cast<std::string>(&o)) return *s;
    if (auto* c = std::any_cast<const char*>(&o)) return *c ? *c : "";
    return {};
}

const AdsEventTarget::HandlerTable& AdsLuaEventManager::adsHandlers() const {
    static const HandlerTable table{
        "AdsLuaEventManager",
        {{AdsEventName::MainThread_HandleUserEarnedReward,
          &AdsEventTarget::handler<AdsLuaEventManager, &AdsLuaEventManager::MainThread_HandleUserEarnedReward>},
         {AdsEventName::MainThread_HandleOnAdLoaded,
          &AdsEventTarget::handler<AdsLuaEventManager, &AdsLuaEventManager::MainThread_HandleOnAdLoaded>}}};
    return table;
}

void AdsLuaEventManager::Init() {
    AdsMainThreadEventManager* bridge = AdsMainThreadEventManager::Instance();
    // Without a bridge nothing is registered, and Init has to be called again once there is one.
    if (!bridge) return;
    bridge->AddListener(AdsEventName::MainThread_HandleUserEarnedReward, this);
    bridge->AddListener(AdsEventName::MainThread_HandleOnAdLoaded, this);
}

void AdsLuaEventManager::MainThread_HandleUserEarnedReward(const EventObject& o) {
    if (mLuaOnReceivedRewardEvent) mLuaOnReceivedRewardEvent(AdsPayloadText(o));
}

void AdsLuaEventManager::MainThread_HandleOnAdLoaded(const EventObject& o) {
    if (mLuaOnAdLoadedEvent) mLuaOnAdLoadedEvent(AdsPayloadText(o));
}

SLOT_EXPORT(AdsLuaEventManager, "AdsLuaEventManager") {
    c.staticProperty("Instance", [] { return &AdsLuaEventManager::Instance(); })
        .method<&AdsLuaEventManager::Init>("Init")
        .method<&AdsLuaEventManager::SetLuaOnReceivedRewardEvent>("SetLuaOnReceivedRewardEvent")
        .params({"mEvent: fun(adFormat: string)"})
        .method<&AdsLuaEventManager::SetLuaOnAdLoadedEvent>("SetLuaOnAdLoadedEvent")
        .params({"mEvent: fun(adFormat: string)"});
}
