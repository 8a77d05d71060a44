// The attribution front: on its first frame it starts the attribution library with the
// developer key and app id from the settings, and it is the library's conversion-data listener.
#pragma once
#include <string>

#include "engine/core/ClassRegistry.h"
#include "host/base/SingleTonComponent.h"
#include "services/attribution/AttributionService.h"

class AppsFlyerSDKInterface : public SingleTonComponent<AppsFlyerSDKInterface>,
                              public services::attribution::ConversionDataListener {
    SLOT_CLASS(AppsFlyerSDKInterface)
public:
    // Only makes sure the singleton exists; its first frame starts the library.
    static void Init();

    void onFirstFrame() override;
    void onUpdate() override;
    void onDestroyed() override;

    void onConversionDataSuccess(const std::string& conversionData) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& attributionData) override;
    void onAppOpenAttributionFailure(const std::string& error) override;

    // Settings "attributionDevKey" and "attributionAppId" (empty on Android).
    std::string devKey;
    std::string appID;
};
