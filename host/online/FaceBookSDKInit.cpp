// Registration and boot entry of FaceBookSDKInit.
#include "host/online/FaceBookSDKInit.h"

const engine::ClassInfo& FaceBookSDKInit::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<FaceBookSDKInit>("FaceBookSDKInit").base<engine::Component>().done();
    return c;
}

void FaceBookSDKInit::Init() { Instance(); }
