// The outside-service layers behind the ads, attribution and app-event classes: made from the
// app's settings on first use (the desktop implementations here), or installed by a test.
#pragma once
#include <memory>
#include <string>

#include "host/base/Singleton.h"

namespace services {
class WebRequestTransport;
class HttpTransport;
namespace ads {
class AdsLibrary;
}
namespace attribution {
class AttributionService;
class AppEventsService;
}  // namespace attribution
}  // namespace services

class AdsServices : public Singleton<AdsServices> {
public:
    // None after Close, or when the settings do not allow one (the reason is logged once).
    services::ads::AdsLibrary* ads();
    services::attribution::AttributionService* attribution();
    services::attribution::AppEventsService* appEvents();

    void installAds(std::unique_ptr<services::ads::AdsLibrary> library);
    void installAttribution(std::unique_ptr<services::attribution::AttributionService> service);
    void installAppEvents(std::unique_ptr<services::attribution::AppEventsService> service);
    // Stops the layers (their threads first); the next use makes them again from the settings.
    void Close();
    // Lets the layers be made again after Close (a new run in tests).
    void Open() { closed_ = false; }

    // The settings key of a format's ad unit id ("adUnitId" + format name).
    static std::string adUnitIdKey(const std::string& formatName);
    static std::string adUnitId(const std::string& formatName);
    // The database folder of the service layers.
    static std::string storeFolder();

    AdsServices();
    ~AdsServices();

private:
    void release();
    services::HttpTransport* webTransport();
    std::unique_ptr<services::WebRequestTransport> transport_;  // outlives the layers that use it
    std::unique_ptr<services::ads::AdsLibrary> ads_;
    std::unique_ptr<services::attribution::AttributionService> attribution_;
    std::unique_ptr<services::attribution::AppEventsService> appEvents_;
    bool closed_ = false;
};
