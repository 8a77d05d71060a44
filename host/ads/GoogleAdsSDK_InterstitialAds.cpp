// Registration and script export of the InterstitialAds format.
#include "host/ads/GoogleAdsSDK_InterstitialAds.h"

#include "luabind/Luabind.h"

const engine::ClassInfo& GoogleAdsSDK_InterstitialAds::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<GoogleAdsSDK_InterstitialAds>("GoogleAdsSDK_InterstitialAds").base<engine::Component>().done();
    return c;
}

void ExportGoogleAdsSDK_InterstitialAds(luabind::Exporter& ex) {
    ex.cls<GoogleAdsSDK_InterstitialAds>()
        .method("Init", [](GoogleAdsSDK_InterstitialAds& c) { c.Init(); })
        .method("IsLoaded", [](GoogleAdsSDK_InterstitialAds& c) { return c.IsLoaded(); })
        .method("ShowAds", [](GoogleAdsSDK_InterstitialAds& c) { c.ShowAds(); })
        .readonly("bIsLoadingAds", [](const GoogleAdsSDK_InterstitialAds& c) { return c.bIsLoadingAds(); });
}
