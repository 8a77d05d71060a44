// Accepting, storing and reading back bundle manifests.
#include "host/boot/AssetBundleConfig.h"

#include "engine/io/BuiltinResources.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "luabind/Declare.h"

// Turns manifest text from a download, from the preferences or from a built-in resource into a
// shared record, all through AssetBundleHotUpdateConfig::Parse. Only the download path changes
// state: it writes the text to the preferences, then replaces mAssetBundleHotUpdateConfig. The two
// loaders are static and just return what they parsed, so their caller decides where the record
// goes. What a download stores is what LoadStoredManifest reads back in a later run, under the
// same key.
std::shared_ptr<AssetBundleHotUpdateConfig> AssetBundleConfig::AcceptDownloadedManifest(std::string_view text,
                                                                                        std::string* error,
                                                                                        engine::Preferences* prefs) {
    std::string why;
    auto config = AssetBundleHotUpdateConfig::Parse(text, &why);
    if (!config) {
        engine::Log::error("AssetBundleConfig: the downloaded manifest is refused and not stored: " + why);
        if (error) *error = why;
        return nullptr;
    }
    if (!prefs) prefs = engine::Preferences::current();
    if (prefs) {
        // The received text is stored, not config->ToJson(), so keys that the parser ignores are
        // still in the stored copy.
        prefs->setString(mStoredManifestKey, text);
        prefs->save();
    } else {
        engine::Log::error("AssetBundleConfig: no preferences to store the manifest in");
    }
    // Reached without preferences too: the manifest then serves this run, but this call leaves no
    // copy for LoadStoredManifest.
    mAssetBundleHotUpdateConfig = config;
    return config;
}

std::shared_ptr<AssetBundleHotUpdateConfig> AssetBundleConfig::LoadStoredManifest(engine::Preferences* prefs) {
    if (!prefs) prefs = engine::Preferences::current();
    // Having no stored copy is an ordinary case and returns none without logging; only a copy that
    // is there but fails to parse is logged.
    if (!prefs || !prefs->hasKey(mStoredManifestKey)) return nullptr;
    std::string why;
    auto config = AssetBundleHotUpdateConfig::Parse(prefs->getString(mStoredManifestKey), &why);
    if (!config)
        engine::Log::error(std::string("AssetBundleConfig: the stored manifest \"") + mStoredManifestKey +
                           "\" cannot be read and is treated as absent: " + why);
    return config;
}

std::shared_ptr<AssetBundleHotUpdateConfig> AssetBundleConfig::LoadBuiltinManifest() {
    auto text = engine::BuiltinResources::loadText(mBuiltinManifestName);
    if (!text) {
        engine::Log::error(std::string("AssetBundleConfig: the built-in manifest \"") + mBuiltinManifestName +
                           "\" is missing");
        return nullptr;
    }
    std::string why;
    auto config = AssetBundleHotUpdateConfig::Parse(*text, &why);
    if (!config)
        engine::Log::error(std::string("AssetBundleConfig: the built-in manifest \"") + mBuiltinManifestName +
                           "\" cannot be read and is treated as absent: " + why);
    return config;
}

SLOT_EXPORT(AssetBundleConfig, "AssetBundleConfig") {
    c.staticProperty("Instance", [] { return &AssetBundleConfig::Instance(); })
        // The host's own record, shared with the scripts (a script property, not a template field).
        .property("mAssetBundleHotUpdateConfig", [](const AssetBundleConfig& c) { return c.mAssetBundleHotUpdateConfig; },
                  [](AssetBundleConfig& c, std::shared_ptr<AssetBundleHotUpdateConfig> v) {
                      c.mAssetBundleHotUpdateConfig = std::move(v);
                  });
}
