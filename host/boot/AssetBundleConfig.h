// The manifest downloaded in this run, and the three ways a manifest reaches the host: the
// download (parsed, then stored as received), the stored copy and the built-in copy.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/base/Singleton.h"

namespace engine {
class Preferences;
}

class AssetBundleConfig : public Singleton<AssetBundleConfig> {
public:
    std::shared_ptr<AssetBundleHotUpdateConfig> mAssetBundleHotUpdateConfig;

    static constexpr const char* mStoredManifestKey = "HotUpdateConfig.json.db";
    static constexpr const char* mBuiltinManifestName = "AssetBundleHotUpdateConfig_Android";

    // A freshly downloaded manifest. Only text that parses is stored, unchanged, under
    // mStoredManifestKey and saved at once; it then becomes mAssetBundleHotUpdateConfig.
    // Bad text: none, `error` set, nothing stored and the previous manifest kept.
    // `prefs` defaults to engine::Preferences::current().
    std::shared_ptr<AssetBundleHotUpdateConfig> AcceptDownloadedManifest(std::string_view text,
                                                                         std::string* error = nullptr,
                                                                         engine::Preferences* prefs = nullptr);

    // The copy stored by the last download; none when absent, and none (logged) when it cannot
    // be parsed, so a damaged copy never stops the start-up.
    static std::shared_ptr<AssetBundleHotUpdateConfig> LoadStoredManifest(engine::Preferences* prefs = nullptr);
    // The built-in resource mBuiltinManifestName; none (logged) when missing or unparsable.
    static std::shared_ptr<AssetBundleHotUpdateConfig> LoadBuiltinManifest();

    void Reset() { mAssetBundleHotUpdateConfig.reset(); }
};
