// The event names of the ads event bridge.
#pragma once

struct AdsEventName {
    static constexpr const char* MainThread_GoogleAdsSDK_AdsInterface_Init = "MainThread_GoogleAdsSDK_AdsInterface_Init";
    static constexpr const char* MainThread_HandleOnAdLoaded = "MainThread_HandleOnAdLoaded";
    static constexpr const char* MainThread_HandleUserEarnedReward = "MainThread_HandleUserEarnedReward";
};
