// The tracking-permission stand-in, its registration and script export.
#include "host/ads/IOS14AdsSupport.h"

#include "engine/core/Log.h"
#include "luabind/Declare.h"

// Answers the scripts' tracking-permission calls on a platform without that dialog: the request
// only logs a warning, and orNeedTrack is always false, so a script that checks it first has no
// reason to make the request.
void IOS14AdsSupport::RequestAuthorizationTracking() {
    engine::Log::warning("IOS14AdsSupport: the tracking-permission dialog exists on iOS only; nothing to ask here");
}

SLOT_DECLARE(IOS14AdsSupport, "IOS14AdsSupport") {
    c.base<engine::Component>()
        .staticProperty("Instance", [] { return IOS14AdsSupport::Instance(); })
        .staticProperty("readOnlyInstance", [] { return IOS14AdsSupport::readOnlyInstance(); })
        .method<&IOS14AdsSupport::orNeedTrack>("orNeedTrack")
        .method<&IOS14AdsSupport::RequestAuthorizationTracking>("RequestAuthorizationTracking");
}
