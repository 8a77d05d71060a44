// The advertising front: starts the ads event bridge, the scripts' ads listener and the ads
// library, and once the library reports readiness (on the frame loop, through the bridge) adds
// and loads the five ad formats on its own scene object.
#pragma once
#include <memory>

#include "engine/core/ClassRegistry.h"
#include "host/ads/AdsEventTarget.h"
#include "host/base/SingleTonComponent.h"
#include "services/ads/AdsLibrary.h"

class GoogleAdsSDK_InterstitialAds;
class GoogleAdsSDK_RewardedAds;
class GoogleAdsSDK_RewardedInterstitialAds;
class GoogleAdsSDK_AppOpenAds;
class GoogleAdsSDK_BannerAds;

class GoogleAdsSDK_AdsInterface : public SingleTonComponent<GoogleAdsSDK_AdsInterface>, public AdsEventTarget {
    SLOT_CLASS(GoogleAdsSDK_AdsInterface)
public:
    // Boot: makes the singleton and starts everything once.
    static void Init();
    // False (with an error naming the setting) when an ad unit id is missing or malformed.
    static bool CheckAdUnitIds();

    bool orGoogleAdsSDKInitFinish() const { return initFinished_; }
    // None before the library reported readiness.
    GoogleAdsSDK_InterstitialAds* GetInterstitialAds() const;
    GoogleAdsSDK_RewardedAds* GetRewardAds() const;
    GoogleAdsSDK_RewardedInterstitialAds* GetRewardedInterstitialAds() const;
    GoogleAdsSDK_AppOpenAds* GetAppOpenAds() const;
    GoogleAdsSDK_BannerAds* GetBannerAds() const;

    void MainThread_GoogleAdsSDK_AdsInterface_Init(const EventObject& o);
    const HandlerTable& adsHandlers() const override;

    engine::Ref<GoogleAdsSDK_InterstitialAds> mInterstitialAds;
    engine::Ref<GoogleAdsSDK_RewardedAds> mRewardedAds;
    engine::Ref<GoogleAdsSDK_RewardedInterstitialAds> mRewardedInterstitialAds;
    engine::Ref<GoogleAdsSDK_AppOpenAds> mAppOpenAds;
    engine::Ref<GoogleAdsSDK_BannerAds> mBannerAds;
    std::shared_ptr<const services::ads::InitializationStatus> mInitializationStatus;

private:
    void StartAds();
    bool orInit = false;
    bool initFinished_ = false;
};
