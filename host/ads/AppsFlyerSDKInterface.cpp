// Registration and boot entry of AppsFlyerSDKInterface.
#include "host/ads/AppsFlyerSDKInterface.h"

const engine::ClassInfo& AppsFlyerSDKInterface::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<AppsFlyerSDKInterface>("AppsFlyerSDKInterface").base<engine::Component>().done();
    return c;
}

void AppsFlyerSDKInterface::Init() { Instance(); }
