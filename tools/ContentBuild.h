// The content build: enciphers scripts, packs bundles, writes the manifests, the version file
// and the packaged list, and lays out the app's data folder (see docs/content-build.md).
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

// A problem with the input or the output folder; the message says what and where.
class BuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BuildOptions {
    std::filesystem::path content;  // holds bundles.json
    std::filesystem::path out;      // the app's data folder
    std::string packageId;          // script codec key
    std::string appVersion;         // decimal integer, names the release folder
    std::vector<std::string> versionList;  // empty: just appVersion
    std::vector<std::string> testUsers;
    // The previous release's data folder: each changed bundle also gets a delta patch from its
    // version there. Empty: no patches.
    std::filesystem::path previous;
    // An Ed25519 private key (PEM): the version file and the manifest get detached signatures
    // ("<file>.sig"). Empty: none, and signatures of an earlier build are removed.
    std::filesystem::path signKey;
    // With signKey: the release's serial ("nReleaseSerial"), above the previous release's; -1:
    // the build's time in seconds since 1970 (UTC).
    int64_t releaseSerial = -1;
    std::function<void(const std::string&)> report;  // progress and warning lines; may be empty
};

struct BuiltBundle {
    std::string bundleName;   // lower case
    std::string mapName;      // "init" or "theme"
    bool packaged = false;
    bool bUpdate = true;
    std::string mHash;        // 32 lower-case hex digits
    std::string fileName;     // bundleName + "_" + mHash
    std::vector<std::string> entries;  // zip entry names in archive order
    uintmax_t size = 0;
    // The delta patch from the previous release's version (empty names: none).
    std::string patchBaseHash, patchHash, patchFileName;
    uintmax_t patchSize = 0;
};

struct BuildResult {
    std::vector<BuiltBundle> bundles;  // in bundles.json order
    std::string manifestJson;
    std::string versionJson;
    std::string packagedListJson;
};

// Fixed names of the data folder.
struct DataLayout {
    static constexpr const char* kBundleListFile = "bundles.json";
    static constexpr const char* kResources = "Resources";
    static constexpr const char* kBuiltinManifest = "AssetBundleHotUpdateConfig_Android.json";
    static constexpr const char* kVersionFile = "CSharpVersionConfig.json";
    static constexpr const char* kManifestFile = "AssetBundleHotUpdateConfig.json";
    static constexpr const char* kPackagedFolder = "StreamingAssets/LocalWeb";
    static constexpr const char* kPackagedListFile = "StreamingAssetsBundlePathDir.json";
    static constexpr const char* kContentRoot = "AAALocalWebTest/Android";

    explicit DataLayout(std::filesystem::path dataFolder) : data(std::move(dataFolder)) {}
    std::filesystem::path resources() const { return data / kResources; }
    std::filesystem::path packaged() const { return data / kPackagedFolder; }
    std::filesystem::path contentRoot() const { return data / kContentRoot; }
    std::filesystem::path release(const std::string& appVersion) const { return contentRoot() / appVersion; }

    std::filesystem::path data;
};

BuildResult RunContentBuild(const BuildOptions& options);

// Splits "10, 11" into {"10", "11"}; blanks are dropped.
std::vector<std::string> SplitList(const std::string& text);

}  // namespace tools
