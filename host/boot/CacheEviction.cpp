// The eviction thread and the names it keeps.
#include "host/boot/CacheEviction.h"

#include "engine/core/Log.h"
#include "engine/io/DownloadCache.h"
#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/StreamingAssetsBundlePathDir.h"
#include "host/util/JoinUrl.h"

namespace {
void addEntry(const std::string& fileName, const std::string& hash, std::vector<std::string>& out) {
    const GameBootConfig& boot = GameBootConfig::Instance();
    for (const std::string& root : {boot.ResUrlRoot, boot.LocalStreamingAssetsBundleWebUrlRoot})
        if (auto name = engine::DownloadCache::storedName(JoinUrl(root, fileName), hash); !name.empty())
            out.push_back(std::move(name));
}
}  // namespace

void CacheEviction::addNames(const AssetBundleHotUpdateConfig& manifest, std::vector<std::string>& out) {
    for (const auto* dic : {&manifest.mInitSceneWebItemDic, &manifest.mThemeWebItemDic})
        for (const auto& [name, item] : *dic)
            if (item) addEntry(item->bundleNameWithHash, item->mHash, out);
}

void CacheEviction::addPackagedNames(std::vector<std::string>& out) {
    for (const std::string& file : StreamingAssetsBundlePathDir::mBundleNameList)
        if (auto at = file.rfind('_'); at != std::string::npos) addEntry(file, file.substr(at + 1), out);
}

void CacheEviction::start(std::string folder, std::set<std::string> keep, std::vector<std::string> spare,
                          int64_t maxBytes) {
    stop();
    cancel_ = false;
    running_ = true;
    thread_ = std::thread([this, folder = std::move(folder), keep = std::move(keep), spare = std::move(spare), maxBytes] {
        result_ = engine::DownloadCache::evict(folder, keep, spare, maxBytes, &cancel_, onRemove);
        running_ = false;
    });
}

void CacheEviction::stop() {
    cancel_ = true;
    if (thread_.joinable()) thread_.join();
    running_ = false;
}

void CacheEviction::logResult(int64_t maxBytes) const {
    const auto& r = result_;
    if (r.removed > 0 || r.cancelled)
        engine::Log::info("DownloadCache: removed " + std::to_string(r.removed) + " files no manifest names (" +
                          std::to_string(r.removedBytes) + " bytes); " + std::to_string(r.keptBytes) + " bytes kept" +
                          (r.cancelled ? "; stopped for an update" : ""));
    if (maxBytes > 0 && r.keptBytes > maxBytes)
        engine::Log::warning("DownloadCache: the content in use takes " + std::to_string(r.keptBytes) +
                             " bytes, more than downloadCacheMaxBytes " + std::to_string(maxBytes));
}
