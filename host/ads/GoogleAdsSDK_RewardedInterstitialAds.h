// The RewardedInterstitialAds format: one ad kept loaded and shown when the scripts ask.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "host/ads/GoogleAdsSDK_FullScreenAds.h"

class GoogleAdsSDK_RewardedInterstitialAds : public GoogleAdsSDK_FullScreenAds {
    SLOT_CLASS(GoogleAdsSDK_RewardedInterstitialAds)
public:
    GoogleAdsSDK_RewardedInterstitialAds() : GoogleAdsSDK_FullScreenAds(services::ads::AdFormat::RewardedInterstitial) {}
    std::shared_ptr<services::ads::FullScreenAd> mRewardedInterstitialAd() const { return heldAd(); }

protected:
    const char* showLogLine() const override { return "谷歌广告 RewardedInterstitialAds Show"; }

private:
    std::string GetAdUnitId() const { return slot_->unitId; }
};
