// Registration and script export of the InterstitialAds format.
#include "host/ads/GoogleAdsSDK_InterstitialAds.h"

#include "luabind/Declare.h"

// Lets the scripts start, query and show interstitial ads through methods of the shared
// full-screen base, with the loading flag exported read-only because the load cycle owns it.
SLOT_DECLARE(GoogleAdsSDK_InterstitialAds, "GoogleAdsSDK_InterstitialAds") {
    c.base<engine::Component>()
        .method<&GoogleAdsSDK_InterstitialAds::Init>("Init")
        .method<&GoogleAdsSDK_InterstitialAds::IsLoaded>("IsLoaded")
        .method<&GoogleAdsSDK_InterstitialAds::ShowAds>("ShowAds")
        .readonly("bIsLoadingAds", [](const GoogleAdsSDK_InterstitialAds& c) { return c.bIsLoadingAds(); });
}
