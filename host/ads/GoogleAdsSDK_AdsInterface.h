// The wrapper that starts the advertising library at boot. Init() only creates the singleton; the
// library itself is started by the service layer that fills this class in.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "host/script/SingleTonComponent.h"

class GoogleAdsSDK_AdsInterface : public SingleTonComponent<GoogleAdsSDK_AdsInterface> {
    SLOT_CLASS(GoogleAdsSDK_AdsInterface)
public:
    static void Init();
};
