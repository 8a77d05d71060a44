// The app-open format: one ad kept loaded and shown whenever the app returns to the foreground.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "host/ads/GoogleAdsSDK_FullScreenAds.h"

class GoogleAdsSDK_AppOpenAds : public GoogleAdsSDK_FullScreenAds {
    SLOT_CLASS(GoogleAdsSDK_AppOpenAds)
public:
    GoogleAdsSDK_AppOpenAds() : GoogleAdsSDK_FullScreenAds(services::ads::AdFormat::AppOpen) {}
    // Starts a load and subscribes to the library's app-state notices.
    void Init();
    std::shared_ptr<services::ads::FullScreenAd> mAppOpenAd() const { return heldAd(); }

    void onDestroyed() override;

protected:
    const char* showLogLine() const override { return nullptr; }

private:
    std::string GetAdUnitId() const { return slot_->unitId; }
    void OnAppStateChanged(services::ads::AppState state);
    int appStateSubscription_ = 0;
};
