// Start-up of the social network library; its screens pause the game while they cover it.
#include "host/online/FaceBookSDKInit.h"

#include "engine/core/Log.h"
#include "host/online/BackendServices.h"
#include "luabind/Declare.h"

// Starts the social network library from a singleton component. Init() just touches Instance() to
// bring the component into being; the work waits for onFirstFrame, which reports an activation at
// once or initialises first and activates in the callback.
SLOT_DECLARE(FaceBookSDKInit, "FaceBookSDKInit") {
    c.base<engine::Component>()
        .staticProperty("Instance", [] { return FaceBookSDKInit::Instance(); })
        .staticFunction("Init", [] { FaceBookSDKInit::Init(); });
}

void FaceBookSDKInit::Init() { Instance(); }

void FaceBookSDKInit::onFirstFrame() {
    social::SocialNetwork& network = BackendServices::Instance().socialNetwork();
    // The library may already run, since FaceBookCommonLogin::InitLogin initialises it too.
    if (network.isInitialized()) {
        network.activateApp();
        return;
    }
    network.init(
        [] {
            social::SocialNetwork& n = BackendServices::Instance().socialNetwork();
            if (!n.isInitialized()) {
                engine::Log::error("Failed to Initialize the Facebook SDK");
                return;
            }
            n.activateApp();
            engine::Log::info("FaceBookSDKInit Init Finish");
        },
        [](bool shown) {
            // shown refers to the game: false, while a library screen covers it, sets the scale to
            // 0, and true sets it to 1. Without a current world there is nothing to pause.
            if (engine::World* w = engine::World::current()) w->time().timeScale = shown ? 1 : 0;
        });
}
