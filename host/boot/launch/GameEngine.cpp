// The boot component's start-up order and the init routine.
#include "host/boot/launch/GameEngine.h"

#include "engine/io/BuiltinResources.h"
#include "engine/scene/TemplateLoader.h"
#include "engine/core/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/ads/AppsFlyerSDKInterface.h"
#include "host/ads/GoogleAdsSDK_AdsInterface.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/GameConfig.h"
#include "host/boot/HostPlatform.h"
#include "host/boot/launch/InitSceneHotUpdateManager.h"
#include "host/online/FaceBookSDKInit.h"
#include "host/script/InitSceneLuaEnv.h"
#include "luabind/Declare.h"

// Brings the game up in two stages. The first frame does the synchronous work: frame settings,
// sorting layers, configuration, service wrappers, notifications and camera. It then starts
// StartInitSystem as a routine, which prepares the boot configuration and script environment and
// waits for the init scene to load. Scripts can reach the component through Instance and call the
// routine themselves.
SLOT_DECLARE(GameEngine, "GameEngine") {
    c.base<engine::Component>()
        .staticProperty("Instance", &GameEngine::Instance)
        .method<&GameEngine::StartInitSystem>("StartInitSystem");
}

void GameEngine::onFirstFrame() {
    engine::SceneObject* boot = sceneObject();
    engine::World& world = boot->world();

    // 1-3. Frame-loop settings.
    if (!boot->parent()) boot->dontDestroyOnLoad();
    world.time().targetFrameRate = 30;
    world.time().runInBackground = true;

    // The sorting-layer table the content's renderers name their layers from.
    if (auto layers = engine::BuiltinResources::loadText("SortingLayers")) {
        std::string error;
        // A table that fails to parse is logged and start-up goes on.
        if (!engine::RenderSystem::of(world).sortingLayers().parse(*layers, "SortingLayers.json", &error))
            engine::Log::error("GameEngine: " + error + "; only \"Default\" is known");
    }

    // Has to come before the init routine: SendEarlyRequests reads GameConfig and sends nothing
    // when asset bundles are switched off.
    GameConfig::Init();

    // Outside service wrappers, in this order.
    AppsFlyerSDKInterface::Init();
    FaceBookSDKInit::Init();
    GoogleAdsSDK_AdsInterface::Init();

    // The local-notifications manager from its template.
    if (auto tmpl = engine::Template::loadBuiltin(kNotificationsTemplateName)) {
        if (engine::SceneObject* copy = tmpl->Instantiate(world, boot)) copy->setActive(true);
    } else {
        engine::Log::error(std::string("GameEngine: built-in template ") + kNotificationsTemplateName + " is missing");
    }

    // Main camera.
    if (engine::Camera* cam = world.mainCamera()) {
        cam->clearFlags = engine::CameraClear::Skybox;
        cam->backgroundColor = glm::vec4(0, 0, 0, 1);
        cam->orthographic = true;
        cam->orthographicSize = 600;
        // The negative near plane works because the projection is orthographic: content up to 2000
        // units on either side of the camera is inside the clip range.
        cam->nearClipPlane = -2000;
        cam->farClipPlane = 2000;
        cam->fieldOfView = 60;
    }

    startRoutine(StartInitSystem());
}

engine::Routine GameEngine::StartInitSystem() {
    // Goes first because the early requests build their addresses from this configuration's
    // CSharpVersionWebUrl and ResUrlRoot.
    GameBootConfig::Instance().Init();
    // The update's first two requests travel while the init scene loads.
    InitSceneHotUpdateManager::SendEarlyRequests(*this);
    // The environment must exist before the init script runs: InitSceneHotUpdateManager::Init
    // looks up its callbacks there and gives up with an error if there is none.
    InitSceneLuaEnv::Init();
    co_await InitSceneLuaEnv::LoadInitScene();
}
