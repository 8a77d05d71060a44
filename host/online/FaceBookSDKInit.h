// The wrapper that starts the social network library at boot. Init() only creates the singleton; the
// library itself is started by the service layer that fills this class in.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "host/script/SingleTonComponent.h"

class FaceBookSDKInit : public SingleTonComponent<FaceBookSDKInit> {
    SLOT_CLASS(FaceBookSDKInit)
public:
    static void Init();
};
