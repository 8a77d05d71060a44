// Manifest entries: hash parsing, file names, URLs and the cached/packaged decisions.
#include "host/boot/AssetBundleHotUpdateItem.h"

#include <rapidjson/document.h>

#include "engine/core/AsciiText.h"
#include "engine/io/DownloadCache.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/ManifestJson.h"
#include "host/boot/StreamingAssetsBundlePathDir.h"
#include "luabind/Declare.h"
#include "host/boot/HostPlatform.h"
#include "host/util/JoinUrl.h"

// Reads manifest entries from JSON and decides for each bundle which URL to fetch it from and
// whether it is already on the machine. FromJson lets an entry in only with the right types, a
// hash that is empty or well formed, and names that stay inside their folder. Whether a bundle is
// packaged is asked of StreamingAssetsBundlePathDir under bundleNameWithHash, and that answer
// steers both GetUrl and IsVersionCached. The forms without arguments read their roots from
// GameBootConfig at each call, so the URLs follow later changes to it. The fields are public and
// scripts can write them, without passing through FromJson again.
bool BundleHash128::isZero() const {
    for (uint8_t b : bytes)
        if (b) return false;
    return true;
}

std::string BundleHash128::toHex() const { return engine::toHex(bytes); }

namespace {
// The negative result marks a character that is no digit, which parse tests for both halves of a
// byte. For example 'b' gives 'b' - 'a' + 10 = 11.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool BundleHash128::parse(std::string_view hex, BundleHash128& out) {
    if (hex.size() != 32) return false;
    BundleHash128 h;
    for (size_t i = 0; i < 16; ++i) {
        int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        // Two digits make one byte, the first being the high half: "a7" gives 10 and 7, and 10 <<
        // 4 | 7 is 167.
        h.bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    // Written only once all 16 bytes are read, so a failed parse leaves `out` untouched;
    // GetHash128 relies on this to return zero.
    out = h;
    return true;
}

BundleHash128 AssetBundleHotUpdateItem::GetHash128() const {
    BundleHash128 h;
    BundleHash128::parse(mHash, h);
    return h;
}

// Built from the two fields at each call. The URLs and the packaged lookup use bundleNameWithHash
// as the manifest gave it, and the two names are not compared here.
std::string AssetBundleHotUpdateItem::GetBundleFileName() const { return bundleName + "_" + mHash; }

std::string AssetBundleHotUpdateItem::GetWebUrl(std::string_view resUrlRoot) const {
    return JoinUrl(resUrlRoot, bundleNameWithHash);
}

std::string AssetBundleHotUpdateItem::GetStreamingAssetsUrl(std::string_view streamingUrlRoot) const {
    return JoinUrl(streamingUrlRoot, bundleNameWithHash);
}

std::string AssetBundleHotUpdateItem::GetUrl(std::string_view resUrlRoot, std::string_view streamingUrlRoot) const {
    return StreamingAssetsBundlePathDir::orExistFile(bundleNameWithHash) ? GetStreamingAssetsUrl(streamingUrlRoot)
                                                                         : GetWebUrl(resUrlRoot);
}

std::shared_ptr<AssetBundleHotUpdateItem> AssetBundleHotUpdateItem::FromJson(const rapidjson::Value& value,
                                                                           const std::string& path,
                                                                           std::string* error) {
    if (!value.IsObject()) {
        manifest_json::setError(error, path + " must be an object");
        return nullptr;
    }
    auto item = std::make_shared<AssetBundleHotUpdateItem>();
    if (!manifest_json::readString(value, "bundleName", item->bundleName, path, error) ||
        !manifest_json::readString(value, "mHash", item->mHash, path, error) ||
        !manifest_json::readString(value, "bundleNameWithHash", item->bundleNameWithHash, path, error) ||
        !manifest_json::readBool(value, "bUpdate", item->bUpdate, path, error) ||
        !manifest_json::readSize(value, "nSize", item->nSize, path, error))
        return nullptr;
    BundleHash128 unused;
    if (auto patch = value.FindMember("mPatch"); patch != value.MemberEnd()) {
        const std::string at = path + ".mPatch";
        if (!patch->value.IsObject()) {
            manifest_json::setError(error, at + " must be an object");
            return nullptr;
        }
        Patch p;
        if (!manifest_json::readString(patch->value, "mBaseHash", p.mBaseHash, at, error) ||
            !manifest_json::readString(patch->value, "mHash", p.mHash, at, error) ||
            !manifest_json::readString(patch->value, "fileName", p.fileName, at, error) ||
            !manifest_json::readSize(patch->value, "nSize", p.nSize, at, error))
            return nullptr;
        if (!BundleHash128::parse(p.mBaseHash, unused) || !BundleHash128::parse(p.mHash, unused)) {
            manifest_json::setError(error, at + ": mBaseHash and mHash must be 32 hexadecimal digits");
            return nullptr;
        }
        if (!manifest_json::isSafeFileName(p.fileName)) {
            manifest_json::setError(error, at + ": refused file name \"" + p.fileName + "\" (it would lead outside its folder)");
            return nullptr;
        }
        item->mPatch = std::move(p);
    }
    if (!item->mHash.empty() && !BundleHash128::parse(item->mHash, unused)) {
        manifest_json::setError(error, path + ".mHash must be 32 hexadecimal digits, not \"" + item->mHash + "\"");
        return nullptr;
    }
    for (const std::string* name : {&item->bundleName, &item->bundleNameWithHash}) {
        if (!manifest_json::isSafeFileName(*name)) {
            manifest_json::setError(error, path + ": refused file name \"" + *name + "\" (it would lead outside its folder)");
            return nullptr;
        }
    }
    return item;
}

std::string AssetBundleHotUpdateItem::GetWebUrl() const { return GetWebUrl(GameBootConfig::Instance().ResUrlRoot); }

std::string AssetBundleHotUpdateItem::GetPatchUrl() const {
    return mPatch ? JoinUrl(GameBootConfig::Instance().ResUrlRoot, mPatch->fileName) : std::string();
}

std::string AssetBundleHotUpdateItem::GetStreamingAssetsUrl() const {
    return GetStreamingAssetsUrl(GameBootConfig::Instance().LocalStreamingAssetsBundleWebUrlRoot);
}

std::string AssetBundleHotUpdateItem::GetUrl() const {
    const GameBootConfig& boot = GameBootConfig::Instance();
    return GetUrl(boot.ResUrlRoot, boot.LocalStreamingAssetsBundleWebUrlRoot);
}

bool AssetBundleHotUpdateItem::IsVersionCached() const {
    // Asked first, so a packaged bundle counts as cached even when no download cache is in use.
    // Without a cache, any other bundle counts as not cached.
    if (StreamingAssetsBundlePathDir::orExistFile(bundleNameWithHash)) return true;
    const engine::DownloadCache* cache = HostPlatform::Instance().downloadCacheInUse();
    return cache && cache->isCached(GetWebUrl(), mHash);
}

SLOT_EXPORT(AssetBundleHotUpdateItem, "AssetBundleHotUpdateItem") {
    using Item = AssetBundleHotUpdateItem;
    // The URL methods go through lambdas because their names are overloaded and a bare member
    // pointer would be ambiguous; GetBundleFileName and IsVersionCached have one form and are
    // bound directly.
    c.sharedConstructor<>()
        .field<&Item::bundleName>("bundleName")
        .field<&Item::mHash>("mHash")
        .field<&Item::bundleNameWithHash>("bundleNameWithHash")
        .field<&Item::bUpdate>("bUpdate")
        // The 128-bit value travels as its 32 lower-case hex digits.
        .method("GetHash128", [](const Item& i) { return i.GetHash128().toHex(); })
        .method<&Item::GetBundleFileName>("GetBundleFileName")
        .method("GetWebUrl", [](const Item& i) { return i.GetWebUrl(); })
        .method("GetStreamingAssetsUrl", [](const Item& i) { return i.GetStreamingAssetsUrl(); })
        .method("GetUrl", [](const Item& i) { return i.GetUrl(); })
        .method<&Item::IsVersionCached>("IsVersionCached");
}
