// The wrapper that starts the attribution library at boot. Init() only creates the singleton; the
// library itself is started by the service layer that fills this class in.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "host/script/SingleTonComponent.h"

class AppsFlyerSDKInterface : public SingleTonComponent<AppsFlyerSDKInterface> {
    SLOT_CLASS(AppsFlyerSDKInterface)
public:
    static void Init();
};
