// The wrapper that starts the social network library at boot: Init() creates the singleton, whose
// first frame initialises the library (or reports an app activation when it already runs).
#pragma once
#include "engine/core/ClassRegistry.h"
#include "host/base/SingleTonComponent.h"

class FaceBookSDKInit : public SingleTonComponent<FaceBookSDKInit> {
    SLOT_CLASS(FaceBookSDKInit)
public:
    static void Init();
    void onFirstFrame() override;
};
