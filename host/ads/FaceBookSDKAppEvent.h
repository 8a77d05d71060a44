// The scripts' social-network app events: a named event with parameters, or a purchase.
#pragma once
#include <string>

#include "services/attribution/AppEventsService.h"

struct FaceBookSDKAppEvent {
    static void SendCustomEvent(const std::string& strEventName,
                                const services::attribution::AppEventParams& mapEventValues);
    static void SendBuyEvent(const std::string& productId, double fDollar);
    static std::string LogEntry(const std::string& name, const services::attribution::AppEventParams& params);
};
