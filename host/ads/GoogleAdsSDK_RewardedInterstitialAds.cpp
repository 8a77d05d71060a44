// Registration and script export of the RewardedInterstitialAds format.
#include "host/ads/GoogleAdsSDK_RewardedInterstitialAds.h"

#include "luabind/Luabind.h"

const engine::ClassInfo& GoogleAdsSDK_RewardedInterstitialAds::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<GoogleAdsSDK_RewardedInterstitialAds>("GoogleAdsSDK_RewardedInterstitialAds").base<engine::Component>().done();
    return c;
}

void ExportGoogleAdsSDK_RewardedInterstitialAds(luabind::Exporter& ex) {
    ex.cls<GoogleAdsSDK_RewardedInterstitialAds>()
        .method("Init", [](GoogleAdsSDK_RewardedInterstitialAds& c) { c.Init(); })
        .method("IsLoaded", [](GoogleAdsSDK_RewardedInterstitialAds& c) { return c.IsLoaded(); })
        .method("ShowAds", [](GoogleAdsSDK_RewardedInterstitialAds& c) { c.ShowAds(); })
        .readonly("bIsLoadingAds", [](const GoogleAdsSDK_RewardedInterstitialAds& c) { return c.bIsLoadingAds(); });
}
