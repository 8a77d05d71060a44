// Lua exports of the version file and manifest records, the packaged list and AssetBundleConfig.
#include "host/boot/ManifestExports.h"

#include <map>
#include <optional>

#include "engine/core/AsciiText.h"
#include "host/boot/AssetBundleConfig.h"
#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/CSharpVersionConfig.h"
#include "host/boot/ManifestJson.h"
#include "host/boot/StreamingAssetsBundlePathDir.h"
#include "luabind/Luabind.h"

// Records reach the scripts as copies the script owns, so a manifest replaced later never
// leaves a script holding freed memory.
namespace {
using Item = AssetBundleHotUpdateItem;

// A null pointer, as from a text that did not parse or a name that was not found, becomes an empty
// optional instead of being dereferenced. Otherwise the result is made by T's copy constructor.
template <class T>
std::optional<T> copyOf(const std::shared_ptr<T>& p) {
    if (!p) return std::nullopt;
    return *p;
}

// A map as a table of entries by name (the record itself keeps the file order).
std::map<std::string, Item> asTable(const HotUpdateItemDic& dic) {
    // Built anew on every call, so a change to the result leaves the record as it was. Null
    // entries are left out, and std::map sorts by name: entries stored as b, a come out as a, b.
    std::map<std::string, Item> out;
    for (const auto& [name, item] : dic)
        if (item) out.emplace(name, *item);
    return out;
}
}  // namespace

// The quoted names are what scripts use: a C++ member can be renamed behind its string, but
// changing the string breaks the scripts that use it. Records and maps go out by value,
// AssetBundleConfig by pointer.
void ExportManifest(luabind::Exporter& ex) {
    // Parse is called without the error pointer that the update code passes, so the script's
    // result shows that a text was refused but not why.
    ex.cls<CSharpVersionConfig>("CSharpVersionConfig")
        .constructor<>()
        .field<&CSharpVersionConfig::versionList>("versionList")
        .field<&CSharpVersionConfig::testUsers>("testUsers")
        .staticFunction("Parse", [](const std::string& text) { return copyOf(CSharpVersionConfig::Parse(text)); })
        .method("ToJson", [](const CSharpVersionConfig& c) { return c.ToJson(); });

    ex.cls<AssetBundleHotUpdateItem>("AssetBundleHotUpdateItem")
        .constructor<>()
        .field<&AssetBundleHotUpdateItem::bundleName>("bundleName")
        .field<&AssetBundleHotUpdateItem::mHash>("mHash")
        .field<&AssetBundleHotUpdateItem::bundleNameWithHash>("bundleNameWithHash")
        .field<&AssetBundleHotUpdateItem::bUpdate>("bUpdate")
        // The 128-bit value travels as its 32 lower-case hex digits.
        .method("GetHash128", [](const AssetBundleHotUpdateItem& i) { return i.GetHash128().toHex(); })
        .method("GetBundleFileName", [](const AssetBundleHotUpdateItem& i) { return i.GetBundleFileName(); })
        .method("GetWebUrl", [](const AssetBundleHotUpdateItem& i) { return i.GetWebUrl(); })
        .method("GetStreamingAssetsUrl", [](const AssetBundleHotUpdateItem& i) { return i.GetStreamingAssetsUrl(); })
        .method("GetUrl", [](const AssetBundleHotUpdateItem& i) { return i.GetUrl(); })
        .method("IsVersionCached", [](const AssetBundleHotUpdateItem& i) { return i.IsVersionCached(); });

    // Reading either map property copies every entry in it, so a script that loops should read it
    // once and keep the table.
    ex.cls<AssetBundleHotUpdateConfig>("AssetBundleHotUpdateConfig")
        .constructor<>()
        .field<&AssetBundleHotUpdateConfig::nCSharpVersion>("nCSharpVersion")
        .readonly("mInitSceneWebItemDic", [](const AssetBundleHotUpdateConfig& c) { return asTable(c.mInitSceneWebItemDic); })
        .readonly("mThemeWebItemDic", [](const AssetBundleHotUpdateConfig& c) { return asTable(c.mThemeWebItemDic); })
        .staticFunction("GetHotUpdateItem",
                        [](const std::map<std::string, Item>& dic, const std::string& name) -> std::optional<Item> {
                            // Only the asked name is lowered, not the table's keys: "Lobby" finds
                            // the key "lobby", while a key stored as "Lobby" is not found under
                            // any spelling.
                            auto it = dic.find(engine::toLowerAscii(name));
                            if (it == dic.end()) return std::nullopt;
                            return it->second;
                        })
        // Lookups on the record itself, without copying a map into Lua.
        .method("GetInitSceneItem",
                [](const AssetBundleHotUpdateConfig& c, const std::string& name) {
                    // Searches the init scene map alone; an entry that is only in the theme map is
                    // reached through GetThemeItem.
                    return copyOf(AssetBundleHotUpdateConfig::GetHotUpdateItem(c.mInitSceneWebItemDic, name));
                })
        .method("GetThemeItem",
                [](const AssetBundleHotUpdateConfig& c, const std::string& name) {
                    return copyOf(AssetBundleHotUpdateConfig::GetHotUpdateItem(c.mThemeWebItemDic, name));
                })
        .staticFunction("Parse", [](const std::string& text) { return copyOf(AssetBundleHotUpdateConfig::Parse(text)); })
        .method("ToJson", [](const AssetBundleHotUpdateConfig& c) { return c.ToJson(); });

    ex.cls<StreamingAssetsBundlePathDir>("StreamingAssetsBundlePathDir")
        .staticProperty("mBundleNameList", [] { return StreamingAssetsBundlePathDir::mBundleNameList; })
        .staticFunction("orExistFile", [](const std::string& name) { return StreamingAssetsBundlePathDir::orExistFile(name); });

    // Instance hands out the address of the one host object, so assigning its property changes
    // what the host uses. Reading the property gives a copy: edits to that copy count only once it
    // is assigned back.
    ex.cls<AssetBundleConfig>("AssetBundleConfig")
        .staticProperty("Instance", [] { return &AssetBundleConfig::Instance(); })
        .property(
            "mAssetBundleHotUpdateConfig", [](const AssetBundleConfig& c) { return copyOf(c.mAssetBundleHotUpdateConfig); },
            [](AssetBundleConfig& c, const AssetBundleHotUpdateConfig* v) {
                // The host stores its own copy, so it does not depend on how long the script keeps
                // v. A null v clears the manifest. Code that still holds the former shared_ptr
                // keeps the former manifest.
                c.mAssetBundleHotUpdateConfig = v ? std::make_shared<AssetBundleHotUpdateConfig>(*v) : nullptr;
            });
}
