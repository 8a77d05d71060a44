// The RewardedAds format: one ad kept loaded and shown when the scripts ask.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "host/ads/GoogleAdsSDK_FullScreenAds.h"

class GoogleAdsSDK_RewardedAds : public GoogleAdsSDK_FullScreenAds {
    SLOT_CLASS(GoogleAdsSDK_RewardedAds)
public:
    GoogleAdsSDK_RewardedAds() : GoogleAdsSDK_FullScreenAds(services::ads::AdFormat::Rewarded) {}
    std::shared_ptr<services::ads::FullScreenAd> mRewardedAd() const { return heldAd(); }

protected:
    const char* showLogLine() const override { return "谷歌广告 rewarded Show"; }

private:
    std::string GetAdUnitId() const { return slot_->unitId; }
};
