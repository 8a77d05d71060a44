// The manifest: parse any text; what parses writes back to text that parses the same, and every
// name it accepted is safe as a file name.
#include <string>

#include "FuzzCheck.h"
#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/ManifestJson.h"

FUZZ_TARGET(manifest) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto config = AssetBundleHotUpdateConfig::Parse(text, &error);
    if (!config) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (const auto* dic : {&config->mInitSceneWebItemDic, &config->mThemeWebItemDic})
        for (const auto& key : dic->Keys()) {
            auto item = dic->Find(key);
            FUZZ_CHECK(item && manifest_json::isSafeFileName(item->GetBundleFileName()));
        }
    const std::string json = config->ToJson();
    auto again = AssetBundleHotUpdateConfig::Parse(json, &error);
    FUZZ_CHECK(again && again->ToJson() == json);
    return 0;
}
