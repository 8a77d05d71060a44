// Attribution events from the scripts.
#include "host/ads/AppsFlyerEvent.h"

#include <map>

#include "engine/core/Log.h"
#include "host/ads/AdsServices.h"
#include "host/ads/AppEventParamsLua.h"
#include "luabind/Declare.h"
#include "services/attribution/AttributionService.h"

// Turns script calls into events for the attribution service, with parameter values sent as text.
// A custom event comes in through the raw Lua function, which reads the name and the table off the
// stack, and goes to SendCustomEvent; a purchase goes straight to SendBuyEvent. Both ask
// AdsServices for the service at each call and skip sending when there is none. Only the custom
// event is logged, using the entry built here.
std::string AppsFlyerEvent::LogEntry(const std::string& name, const services::attribution::AppEventParams& params) {
    std::string entry = "------------AppsFlyerEvent[ " + name + " ]: " + "eventParams: \n";
    for (const auto& [k, v] : params) entry += k + " : " + AppEventValueText(v) + "\n";
    return entry + "\n";
}

void AppsFlyerEvent::SendCustomEvent(const std::string& strEventName,
                                     const services::attribution::AppEventParams& paramDic1) {
    std::map<std::string, std::string> values;
    for (const auto& [k, v] : paramDic1) values[k] = AppEventValueText(v);
    if (auto* service = AdsServices::Instance().attribution()) service->sendEvent(strEventName, values);
    // Logged whether or not a service took the event, so the entry is no proof of sending.
    engine::Log::info(LogEntry(strEventName, paramDic1));
}

void AppsFlyerEvent::SendBuyEvent(const std::string& productId, double fDollar) {
    std::map<std::string, std::string> values{{"af_revenue", AppEventValueText(fDollar)}, {"af_content_id", productId}};
    if (auto* service = AdsServices::Instance().attribution()) service->sendEvent("af_purchase", values);
}

namespace {

int sendCustomEvent(lua_State* L) {
    // A wrong argument raises a Lua error here, before any C++ object exists that the jump could
    // skip destroying.
    const std::string name = luaL_checkstring(L, 1);
    AppsFlyerEvent::SendCustomEvent(name, ads_lua::readParams(L, 2));
    return 0;
}

}  // namespace

SLOT_EXPORT(AppsFlyerEvent, "AppsFlyerEvent") {
    c
        .rawStatic("SendCustomEvent", sendCustomEvent)
        .params({"strEventName: string", "paramDic1: table<string, any>?"})
        .staticFunction("SendBuyEvent", [](const std::string& productId, double fDollar) {
            AppsFlyerEvent::SendBuyEvent(productId, fDollar);
        })
        .params({"productId", "fDollar"});
}
