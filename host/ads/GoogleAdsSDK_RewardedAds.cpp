// Registration and script export of the RewardedAds format.
#include "host/ads/GoogleAdsSDK_RewardedAds.h"

#include "luabind/Declare.h"

// Gives the scripts the rewarded ad's load, query and show calls, all inherited from the
// full-screen base, and a loading flag they can read but not set.
SLOT_DECLARE(GoogleAdsSDK_RewardedAds, "GoogleAdsSDK_RewardedAds") {
    c.base<engine::Component>()
        .method<&GoogleAdsSDK_RewardedAds::Init>("Init")
        .method<&GoogleAdsSDK_RewardedAds::IsLoaded>("IsLoaded")
        .method<&GoogleAdsSDK_RewardedAds::ShowAds>("ShowAds")
        .readonly("bIsLoadingAds", [](const GoogleAdsSDK_RewardedAds& c) { return c.bIsLoadingAds(); });
}
