// Filling of the boot configuration: manifests, packaged paths, platform URLs, test-user id.
#include "host/boot/GameBootConfig.h"

#include "engine/core/Log.h"
#include "host/base/AppSettings.h"
#include "host/boot/AssetBundleConfig.h"
#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/CSharpVersionConfig.h"
#include "host/boot/HostPlatform.h"
#include "host/boot/StreamingAssetsBundlePathDir.h"
#include "host/boot/TestUserHelper.h"
#include "luabind/Declare.h"

void GameBootConfig::Reset() { *this = GameBootConfig(); }

std::string GameBootConfig::getStreamingAssetsPathUrl(const std::string& relativePath) const {
    // The packaged folder is a plain directory on every platform this host runs on, so the
    // Android form (the platform's own URL of it) is the same file URL.
    return HostPlatform::FileUrl(AppSettings::Instance().packagedDataFolder) + "/" + relativePath;
}

void GameBootConfig::Init() {
    const AppSettings& settings = AppSettings::Instance();

    // Built-in manifest. A missing or unreadable one is logged (by the loader) and taken as
    // empty, so the boot goes on and then reports that it finds no packaged init-scene bundle.
    mResourcesAssetBundleHotUpdateConfig = AssetBundleConfig::LoadBuiltinManifest();
    if (!mResourcesAssetBundleHotUpdateConfig)
        mResourcesAssetBundleHotUpdateConfig = std::make_shared<AssetBundleHotUpdateConfig>();

    // Stored manifest; an unreadable one is treated as absent.
    mOldWebAssetBundleHotUpdateConfig = AssetBundleConfig::LoadStoredManifest();

    // 3, 4. Packaged bundle folder, as a path and as a URL; its file list comes with it.
    LocalStreamingAssetsBundlePathRoot = settings.packagedDataFolder + "/LocalWeb/";
    LocalStreamingAssetsBundleWebUrlRoot = getStreamingAssetsPathUrl("LocalWeb/");
    StreamingAssetsBundlePathDir::LoadFromFolder(LocalStreamingAssetsBundlePathRoot);

    // Content root by platform. The server root setting is taken to end in "/".
    std::string serverRoot = settings.contentServerRoot;
    if (!serverRoot.empty() && serverRoot.back() != '/') serverRoot += '/';
    switch (settings.platform) {
        case AppPlatform::Android:
            WebUrlRoot = serverRoot + "orbitjoy-android/";
            CSharpVersionWebUrl = WebUrlRoot + mCSharpVersionConfigFileName;
            break;
        case AppPlatform::IPhonePlayer:
            WebUrlRoot = serverRoot + "orbitjoy-ios/";
            CSharpVersionWebUrl = WebUrlRoot + mCSharpVersionConfigFileName;
            break;
        case AppPlatform::Desktop:
            CSharpVersionWebUrl = HostPlatform::FileUrl(settings.dataFolder) + "/Resources/" + mCSharpVersionConfigFileName;
            WebUrlRoot = HostPlatform::FileUrl(settings.dataFolder) + "/AAALocalWebTest/Android/";
            break;
    }

    ResUrlRoot = WebUrlRoot + settings.appVersion + "/";
    engine::Log::info("ResUrlRoot: " + ResUrlRoot);

    mTestUserId = TestUserHelper::Instance().GetTestUserId();
    engine::Log::info("mTestUserId: " + mTestUserId);

    engine::Log::info(std::string("Platform: ") + AppSettings::platformName(settings.platform));
    engine::Log::info("RemoteWebUrlRoot: " + WebUrlRoot);
    engine::Log::info("LocalBundlePath: " + LocalStreamingAssetsBundlePathRoot);
    engine::Log::info("LocalWebUrlRoot: " + LocalStreamingAssetsBundleWebUrlRoot);
    engine::Log::info("CSharpVersionWebUrl: " + CSharpVersionWebUrl);
}

SLOT_EXPORT(GameBootConfig, "GameBootConfig") {
    using C = GameBootConfig;
    c.staticProperty("Instance", [] { return &C::Instance(); })
        .field<&C::LocalStreamingAssetsBundlePathRoot>("LocalStreamingAssetsBundlePathRoot")
        .field<&C::LocalStreamingAssetsBundleWebUrlRoot>("LocalStreamingAssetsBundleWebUrlRoot")
        // The records by reference: the host's own, shared with the scripts.
        .field<&C::mOldWebAssetBundleHotUpdateConfig>("mOldWebAssetBundleHotUpdateConfig")
        .field<&C::mResourcesAssetBundleHotUpdateConfig>("mResourcesAssetBundleHotUpdateConfig")
        .field<&C::CSharpVersionWebUrl>("CSharpVersionWebUrl")
        .field<&C::WebUrlRoot>("WebUrlRoot")
        .field<&C::ResUrlRoot>("ResUrlRoot")
        .field<&C::mCSharpVersionConfig>("mCSharpVersionConfig")
        .field<&C::mTestUserId>("mTestUserId")
        .field<&C::bOpenDebugTest>("bOpenDebugTest")
        .constant("mInitSceneBundleName", std::string(C::mInitSceneBundleName))
        .constant("mCSharpVersionConfigFileName", std::string(C::mCSharpVersionConfigFileName))
        .constant("mHotUpdateConfigDBName", std::string(C::mHotUpdateConfigDBName))
        .constant("mHotUpdateConfigFileName", std::string(C::mHotUpdateConfigFileName))
        .method<&C::Init>("Init")
        .method<&C::getStreamingAssetsPathUrl>("getStreamingAssetsPathUrl")
        .params({"relativePath"});
}
