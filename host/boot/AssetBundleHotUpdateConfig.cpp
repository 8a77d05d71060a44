// The bundle manifest record: ordered maps, lookups, parse and write.
#include "host/boot/AssetBundleHotUpdateConfig.h"

#include <map>
#include <optional>

#include <rapidjson/document.h>

#include "host/boot/ManifestJson.h"
#include "host/boot/ScriptRecords.h"
#include "luabind/Declare.h"

void HotUpdateItemDic::Set(std::string key, std::shared_ptr<AssetBundleHotUpdateItem> item) {
    if (auto it = index_.find(key); it != index_.end()) {
        entries_[it->second].second = std::move(item);
        return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(item));
}

std::shared_ptr<AssetBundleHotUpdateItem> HotUpdateItemDic::Find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : entries_[it->second].second;
}

bool HotUpdateItemDic::Remove(std::string_view key) {
    auto it = index_.find(std::string(key));
    if (it == index_.end()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
    return true;
}

void HotUpdateItemDic::Clear() {
    entries_.clear();
    index_.clear();
}

std::vector<std::string> HotUpdateItemDic::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& e : entries_) keys.push_back(e.first);
    return keys;
}

std::shared_ptr<AssetBundleHotUpdateItem> AssetBundleHotUpdateConfig::GetHotUpdateItem(const HotUpdateItemDic& mDic,
                                                                                      std::string_view bundleName) {
    return mDic.Find(manifest_json::toLower(bundleName));
}

namespace {
bool readDic(const rapidjson::Value& root, const char* key, HotUpdateItemDic& out, std::string* error) {
    auto it = root.FindMember(key);
    if (it == root.MemberEnd()) return true;
    const std::string path = std::string("AssetBundleHotUpdateConfig.") + key;
    if (!it->value.IsObject()) {
        manifest_json::setError(error, path + " must be an object of bundle entries");
        return false;
    }
    HotUpdateItemDic dic;
    for (auto m = it->value.MemberBegin(); m != it->value.MemberEnd(); ++m) {
        std::string name(m->name.GetString(), m->name.GetStringLength());
        const std::string entryPath = path + "[\"" + name + "\"]";
        if (!manifest_json::isSafeFileName(name)) {
            manifest_json::setError(error, entryPath + ": refused bundle name (it would lead outside its folder)");
            return false;
        }
        if (dic.Contains(name)) {
            manifest_json::setError(error, entryPath + ": the bundle is listed twice");
            return false;
        }
        auto item = AssetBundleHotUpdateItem::FromJson(m->value, entryPath, error);
        if (!item) return false;
        dic.Set(std::move(name), std::move(item));
    }
    out = std::move(dic);
    return true;
}
}  // namespace

std::shared_ptr<AssetBundleHotUpdateConfig> AssetBundleHotUpdateConfig::Parse(std::string_view text, std::string* error) {
    rapidjson::Document doc;
    if (!manifest_json::parseObject(text, doc, "AssetBundleHotUpdateConfig", error)) return nullptr;
    auto config = std::make_shared<AssetBundleHotUpdateConfig>();
    if (!manifest_json::readString(doc, "nCSharpVersion", config->nCSharpVersion, "AssetBundleHotUpdateConfig", error) ||
        !readDic(doc, "mInitSceneWebItemDic", config->mInitSceneWebItemDic, error) ||
        !readDic(doc, "mThemeWebItemDic", config->mThemeWebItemDic, error))
        return nullptr;
    return config;
}

namespace {
template <class W>
void writeString(W& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}
template <class W>
void writeDic(W& w, const char* key, const HotUpdateItemDic& dic) {
    w.Key(key);
    w.StartObject();
    for (const auto& [name, item] : dic) {
        w.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        w.StartObject();
        if (item) {
            writeString(w, "bundleName", item->bundleName);
            writeString(w, "mHash", item->mHash);
            writeString(w, "bundleNameWithHash", item->bundleNameWithHash);
            w.Key("bUpdate");
            w.Bool(item->bUpdate);
        }
        w.EndObject();
    }
    w.EndObject();
}
template <class W>
void writeAll(W& w, const AssetBundleHotUpdateConfig& c) {
    w.StartObject();
    writeString(w, "nCSharpVersion", c.nCSharpVersion);
    writeDic(w, "mInitSceneWebItemDic", c.mInitSceneWebItemDic);
    writeDic(w, "mThemeWebItemDic", c.mThemeWebItemDic);
    w.EndObject();
}
}  // namespace

std::string AssetBundleHotUpdateConfig::ToJson(bool pretty) const {
    return manifest_json::writeJson(pretty, [this](auto& w) { writeAll(w, *this); });
}

namespace {

using Item = AssetBundleHotUpdateItem;

// A map as a table of entries by name (the record itself keeps the file order).
std::map<std::string, Item> asTable(const HotUpdateItemDic& dic) {
    std::map<std::string, Item> out;
    for (const auto& [name, item] : dic)
        if (item) out.emplace(name, *item);
    return out;
}

}  // namespace

SLOT_EXPORT(AssetBundleHotUpdateConfig, "AssetBundleHotUpdateConfig") {
    using C = AssetBundleHotUpdateConfig;
    c.constructor<>()
        .field<&C::nCSharpVersion>("nCSharpVersion")
        .readonly("mInitSceneWebItemDic", [](const C& c) { return asTable(c.mInitSceneWebItemDic); })
        .readonly("mThemeWebItemDic", [](const C& c) { return asTable(c.mThemeWebItemDic); })
        .staticFunction("GetHotUpdateItem",
                        [](const std::map<std::string, Item>& dic, const std::string& name) -> std::optional<Item> {
                            auto it = dic.find(manifest_json::toLower(name));
                            if (it == dic.end()) return std::nullopt;
                            return it->second;
                        })
        // Lookups on the record itself, without copying a map into Lua.
        .method("GetInitSceneItem",
                [](const C& c, const std::string& name) { return scriptCopy(C::GetHotUpdateItem(c.mInitSceneWebItemDic, name)); })
        .method("GetThemeItem",
                [](const C& c, const std::string& name) { return scriptCopy(C::GetHotUpdateItem(c.mThemeWebItemDic, name)); })
        .staticFunction("Parse", [](const std::string& text) { return scriptCopy(C::Parse(text)); })
        .method("ToJson", [](const C& c) { return c.ToJson(); });
}
