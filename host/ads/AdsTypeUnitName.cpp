// Script export of the ad format names.
#include "host/ads/AdsTypeUnitName.h"

#include <string>

#include "luabind/Declare.h"

// Gives the scripts the five ad format names as string constants, so that they can compare an
// event's payload with a constant instead of repeating the text.
SLOT_EXPORT(AdsTypeUnitName, "AdsTypeUnitName") {
    c.constant("AppOpenAds", std::string(AdsTypeUnitName::AppOpenAds))
        .constant("BannerAds", std::string(AdsTypeUnitName::BannerAds))
        .constant("InterstitialAds", std::string(AdsTypeUnitName::InterstitialAds))
        .constant("RewardedAds", std::string(AdsTypeUnitName::RewardedAds))
        .constant("RewardedInterstitialAds", std::string(AdsTypeUnitName::RewardedInterstitialAds));
}
