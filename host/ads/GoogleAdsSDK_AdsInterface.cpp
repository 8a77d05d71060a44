// Registration and boot entry of GoogleAdsSDK_AdsInterface.
#include "host/ads/GoogleAdsSDK_AdsInterface.h"

const engine::ClassInfo& GoogleAdsSDK_AdsInterface::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<GoogleAdsSDK_AdsInterface>("GoogleAdsSDK_AdsInterface").base<engine::Component>().done();
    return c;
}

void GoogleAdsSDK_AdsInterface::Init() { Instance(); }
