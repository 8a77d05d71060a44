// The scripts' attribution events: a named event with parameters, or a purchase.
#pragma once
#include <string>

#include "services/attribution/AppEventsService.h"

struct AppsFlyerEvent {
    // Values go to the service as their text form; the entry logged lists each one.
    static void SendCustomEvent(const std::string& strEventName, const services::attribution::AppEventParams& paramDic1);
    static void SendBuyEvent(const std::string& productId, double fDollar);
    // The multi-line entry that SendCustomEvent logs.
    static std::string LogEntry(const std::string& name, const services::attribution::AppEventParams& params);
};
