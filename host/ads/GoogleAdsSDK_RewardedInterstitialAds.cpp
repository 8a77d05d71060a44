// Registration and script export of the RewardedInterstitialAds format.
#include "host/ads/GoogleAdsSDK_RewardedInterstitialAds.h"

#include "luabind/Declare.h"

// Opens the rewarded interstitial ad to the scripts: the full-screen base supplies loading,
// querying and showing, and the loading flag is read through its locking getter and cannot be set
// from a script.
SLOT_DECLARE(GoogleAdsSDK_RewardedInterstitialAds, "GoogleAdsSDK_RewardedInterstitialAds") {
    c.base<engine::Component>()
        .method<&GoogleAdsSDK_RewardedInterstitialAds::Init>("Init")
        .method<&GoogleAdsSDK_RewardedInterstitialAds::IsLoaded>("IsLoaded")
        .method<&GoogleAdsSDK_RewardedInterstitialAds::ShowAds>("ShowAds")
        .readonly("bIsLoadingAds", [](const GoogleAdsSDK_RewardedInterstitialAds& c) { return c.bIsLoadingAds(); });
}
