// The tracking-permission stand-in, its registration and script export.
#include "host/ads/IOS14AdsSupport.h"

#include "engine/core/Log.h"
#include "luabind/Luabind.h"

const engine::ClassInfo& IOS14AdsSupport::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<IOS14AdsSupport>("IOS14AdsSupport").base<engine::Component>().done();
    return c;
}

void IOS14AdsSupport::RequestAuthorizationTracking() {
    engine::Log::warning("IOS14AdsSupport: the tracking-permission dialog exists on iOS only; nothing to ask here");
}

void ExportIOS14AdsSupport(luabind::Exporter& ex) {
    ex.cls<IOS14AdsSupport>()
        .staticProperty("Instance", [] { return IOS14AdsSupport::Instance(); })
        .staticProperty("readOnlyInstance", [] { return IOS14AdsSupport::readOnlyInstance(); })
        .method("orNeedTrack", [](IOS14AdsSupport& c) { return c.orNeedTrack(); })
        .method("RequestAuthorizationTracking", [](IOS14AdsSupport& c) { c.RequestAuthorizationTracking(); });
}
