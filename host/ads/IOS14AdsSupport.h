// The tracking-permission step of iOS 14 and later; on this platform it only says so.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "host/base/SingleTonComponent.h"

class IOS14AdsSupport : public SingleTonComponent<IOS14AdsSupport> {
    SLOT_CLASS(IOS14AdsSupport)
public:
    bool orNeedTrack() const { return false; }
    void RequestAuthorizationTracking();
};
