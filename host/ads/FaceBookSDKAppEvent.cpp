// Social-network app events from the scripts.
#include "host/ads/FaceBookSDKAppEvent.h"

#include "engine/core/Log.h"
#include "host/ads/AdsServices.h"
#include "host/ads/AppEventParamsLua.h"
#include "luabind/Declare.h"

// Builds and sends the scripts' app events through the service held by AdsServices. A custom event
// arrives from Lua, is turned into a name and parameter map, logged, and sent only if the service
// exists and is initialized. A purchase goes straight to the service's purchase call.
std::string FaceBookSDKAppEvent::LogEntry(const std::string& name, const services::attribution::AppEventParams& params) {
    std::string entry = "------------FBEvent[ " + name + " ]: " + "eventParams: \n";
    // Adds one "key : value" line per parameter; with an empty map only the header and the closing
    // blank line remain.
    for (const auto& [k, v] : params) entry += k + " : " + AppEventValueText(v) + "\n";
    return entry + "\n";
}

void FaceBookSDKAppEvent::SendCustomEvent(const std::string& strEventName,
                                          const services::attribution::AppEventParams& mapEventValues) {
    // Logged before the service check, so the log shows the event even when it is not sent.
    engine::Log::info(LogEntry(strEventName, mapEventValues));
    auto* events = AdsServices::Instance().appEvents();
    if (!events || !events->IsInitialized()) {
        engine::Log::error("FB.IsInitialized == false");
        return;
    }
    events->LogAppEvent(strEventName, std::nullopt, mapEventValues);
}

// The amount goes out twice, as the purchase value and as the fDollar parameter beside productId.
// Without a service nothing happens.
void FaceBookSDKAppEvent::SendBuyEvent(const std::string& productId, double fDollar) {
    if (auto* events = AdsServices::Instance().appEvents())
        events->LogPurchase(fDollar, "", {{"productId", productId}, {"fDollar", fDollar}});
}

namespace {

// Raises a Lua error when argument 1 is neither a string nor a number.
int sendCustomEvent(lua_State* L) {
    const std::string name = luaL_checkstring(L, 1);
    FaceBookSDKAppEvent::SendCustomEvent(name, ads_lua::readParams(L, 2));
    return 0;
}

}  // namespace

SLOT_EXPORT(FaceBookSDKAppEvent, "FaceBookSDKAppEvent") {
    c
        .rawStatic("SendCustomEvent", sendCustomEvent)
        .params({"strEventName: string", "paramDic1: table<string, any>?"})
        .staticFunction("SendBuyEvent", [](const std::string& productId, double fDollar) {
            FaceBookSDKAppEvent::SendBuyEvent(productId, fDollar);
        })
        .params({"productId", "fDollar"});
}
