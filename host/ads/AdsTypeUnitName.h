// The ad format names; they also travel to the scripts as event payloads.
#pragma once

struct AdsTypeUnitName {
    static constexpr const char* AppOpenAds = "AppOpenAds";
    static constexpr const char* BannerAds = "BannerAds";
    static constexpr const char* InterstitialAds = "InterstitialAds";
    static constexpr const char* RewardedAds = "RewardedAds";
    static constexpr const char* RewardedInterstitialAds = "RewardedInterstitialAds";
};
