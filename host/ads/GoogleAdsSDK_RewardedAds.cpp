// Registration and script export of the RewardedAds format.
#include "host/ads/GoogleAdsSDK_RewardedAds.h"

#include "luabind/Luabind.h"

const engine::ClassInfo& GoogleAdsSDK_RewardedAds::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<GoogleAdsSDK_RewardedAds>("GoogleAdsSDK_RewardedAds").base<engine::Component>().done();
    return c;
}

void ExportGoogleAdsSDK_RewardedAds(luabind::Exporter& ex) {
    ex.cls<GoogleAdsSDK_RewardedAds>()
        .method("Init", [](GoogleAdsSDK_RewardedAds& c) { c.Init(); })
        .method("IsLoaded", [](GoogleAdsSDK_RewardedAds& c) { return c.IsLoaded(); })
        .method("ShowAds", [](GoogleAdsSDK_RewardedAds& c) { c.ShowAds(); })
        .readonly("bIsLoadingAds", [](const GoogleAdsSDK_RewardedAds& c) { return c.bIsLoadingAds(); });
}
