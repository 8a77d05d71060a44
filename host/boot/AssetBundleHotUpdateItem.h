// One manifest entry: a bundle's name, content hash and file name, and the decisions built on
// them (where to fetch it from, whether it counts as cached).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/fwd.h>

// 128 bits as 16 bytes, most significant first; all zero when unset.
struct BundleHash128 {
    std::array<uint8_t, 16> bytes{};
    bool isZero() const;
    std::string toHex() const;  // 32 lower-case digits
    // Exactly 32 hexadecimal digits (either case); false otherwise.
    static bool parse(std::string_view hex, BundleHash128& out);
    friend bool operator==(const BundleHash128&, const BundleHash128&) = default;
};

class AssetBundleHotUpdateItem {
public:
    std::string bundleName;
    std::string mHash;
    std::string bundleNameWithHash;
    bool bUpdate = false;
    // "nSize": the bundle file's size in bytes, written by the content build; -1 when the
    // manifest does not say (older builds), and the size query asks the server instead.
    int64_t nSize = -1;
    // "mPatch": a delta patch from an earlier version of this bundle (its hash "mBaseHash"),
    // the patch file's own hash, size and name beside the bundles. Optional.
    struct Patch {
        std::string mBaseHash, mHash, fileName;
        int64_t nSize = -1;
    };
    std::optional<Patch> mPatch;
    // The patch's URL under the content server's release folder.
    std::string GetPatchUrl() const;

    // The hash parsed from mHash (zero when mHash is empty; the parser refuses malformed ones).
    BundleHash128 GetHash128() const;
    // bundleName + "_" + mHash.
    std::string GetBundleFileName() const;

    // The content server URL, the packaged folder URL, and the one to fetch: packaged when the
    // app carries the file. Without arguments the roots come from GameBootConfig.
    std::string GetWebUrl() const;
    std::string GetStreamingAssetsUrl() const;
    std::string GetUrl() const;
    std::string GetWebUrl(std::string_view resUrlRoot) const;
    std::string GetStreamingAssetsUrl(std::string_view streamingUrlRoot) const;
    std::string GetUrl(std::string_view resUrlRoot, std::string_view streamingUrlRoot) const;

    // Packaged, or in the download cache under the web URL with this hash (the cache is asked
    // with the web URL even for packaged bundles).
    bool IsVersionCached() const;

    // Reads one entry object; none with `error` naming `path` on a wrong type or a file name that
    // would lead outside its folder.
    static std::shared_ptr<AssetBundleHotUpdateItem> FromJson(const rapidjson::Value& value, const std::string& path,
                                                             std::string* error);
};
