// The bundle manifest record: the app version it was built for and two maps of entries by
// bundle name, kept in the order of the file (the update walks them in that order).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/boot/AssetBundleHotUpdateItem.h"

// Bundle name → entry, in insertion order.
class HotUpdateItemDic {
public:
    using Entry = std::pair<std::string, std::shared_ptr<AssetBundleHotUpdateItem>>;

    // Adds or replaces (a replaced key keeps its place).
    void Set(std::string key, std::shared_ptr<AssetBundleHotUpdateItem> item);
    // The entry under exactly `key`, or none.
    std::shared_ptr<AssetBundleHotUpdateItem> Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    bool Remove(std::string_view key);
    void Clear();

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<std::string> Keys() const;
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> index_;
};

class AssetBundleHotUpdateConfig {
public:
    std::string nCSharpVersion;
    // "nReleaseSerial", as in the version file (-1: absent).
    int64_t nReleaseSerial = -1;
    HotUpdateItemDic mInitSceneWebItemDic;
    HotUpdateItemDic mThemeWebItemDic;

    // `bundleName` lower-cased, looked up in `mDic`; none when absent.
    static std::shared_ptr<AssetBundleHotUpdateItem> GetHotUpdateItem(const HotUpdateItemDic& mDic,
                                                                      std::string_view bundleName);

    // The whole text as a manifest; none (with `error` filled) when it is not valid JSON, a
    // listed key has the wrong type, a map repeats a bundle name, or a name or file name would
    // lead outside its folder. Unknown keys are ignored; missing keys keep their defaults.
    static std::shared_ptr<AssetBundleHotUpdateConfig> Parse(std::string_view text, std::string* error = nullptr);
    std::string ToJson(bool pretty = true) const;
};
