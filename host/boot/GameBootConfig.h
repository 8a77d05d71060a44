// The boot configuration: content URLs, packaged-bundle paths, the built-in and stored bundle
// manifests and the test-user id, filled once per boot by Init().
#pragma once
#include <memory>
#include <string>

#include "host/base/Singleton.h"

class AssetBundleHotUpdateConfig;
class CSharpVersionConfig;

class GameBootConfig : public Singleton<GameBootConfig> {
public:
    std::string LocalStreamingAssetsBundlePathRoot;
    std::string LocalStreamingAssetsBundleWebUrlRoot;
    std::shared_ptr<AssetBundleHotUpdateConfig> mOldWebAssetBundleHotUpdateConfig;    // none on a first run
    std::shared_ptr<AssetBundleHotUpdateConfig> mResourcesAssetBundleHotUpdateConfig;  // built into the app
    std::string CSharpVersionWebUrl;
    std::string WebUrlRoot;
    std::string ResUrlRoot;
    std::shared_ptr<CSharpVersionConfig> mCSharpVersionConfig;  // set by the update manager
    std::string mTestUserId;
    bool bOpenDebugTest = false;

    static constexpr const char* mInitSceneBundleName = "initscene";
    static constexpr const char* mCSharpVersionConfigFileName = "CSharpVersionConfig.json";
    static constexpr const char* mHotUpdateConfigDBName = "HotUpdateConfig.json.db";
    static constexpr const char* mHotUpdateConfigFileName = "AssetBundleHotUpdateConfig.json";
    // Built-in text resource holding the manifest of the packaged bundles.
    static constexpr const char* mBuiltinManifestResourceName = "AssetBundleHotUpdateConfig_Android";

    void Init();
    std::string getStreamingAssetsPathUrl(const std::string& relativePath) const;

    // Back to the state of a fresh process (tests boot several times in one process).
    void Reset();
};
