// The InterstitialAds format: one ad kept loaded and shown when the scripts ask.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "host/ads/GoogleAdsSDK_FullScreenAds.h"

class GoogleAdsSDK_InterstitialAds : public GoogleAdsSDK_FullScreenAds {
    SLOT_CLASS(GoogleAdsSDK_InterstitialAds)
public:
    GoogleAdsSDK_InterstitialAds() : GoogleAdsSDK_FullScreenAds(services::ads::AdFormat::Interstitial) {}
    std::shared_ptr<services::ads::FullScreenAd> mInterstitialAd() const { return heldAd(); }

protected:
    const char* showLogLine() const override { return "谷歌广告 Interstitial Show"; }

private:
    std::string GetAdUnitId() const { return slot_->unitId; }
};
