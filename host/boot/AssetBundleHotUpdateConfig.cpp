// The bundle manifest record: ordered maps, lookups, parse and write.
#include "host/boot/AssetBundleHotUpdateConfig.h"


#include <rapidjson/document.h>

#include "engine/core/AsciiText.h"
#include "host/boot/ManifestJson.h"
#include "luabind/Declare.h"

// Keeps bundle entries in file order, reads them from JSON, writes them back and lets Lua scripts
// work on them in place. Each map is a vector of pairs plus a hash index from name to vector
// position, and every change must keep the two in step. Parse fills a new record through readDic
// and returns it only when each part was accepted, while ToJson walks the same vectors in order.
// Scripts get no copy of a map: dicView builds an empty table whose metamethods go to the record's
// own map on each access.
void HotUpdateItemDic::Set(std::string key, std::shared_ptr<AssetBundleHotUpdateItem> item) {
    if (auto it = index_.find(key); it != index_.end()) {
        entries_[it->second].second = std::move(item);
        return;
    }
    // The index goes first because the current size is the place the new entry is about to take:
    // with two entries stored, the third is indexed as 2. The key is copied here since the next
    // line moves it away.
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
    // Erasing moves each later entry down one place, so the old positions no longer hold and the
    // index is rebuilt. With a, b, c stored, removing a leaves b at 0 and c at 1. The cost grows
    // with the size of the map.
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

// Only the name asked for is lower-cased, not the stored keys, so an entry stored as "Lobby" is
// not found here; HotUpdateItemDic::Find with the exact key finds it.
std::shared_ptr<AssetBundleHotUpdateItem> AssetBundleHotUpdateConfig::GetHotUpdateItem(const HotUpdateItemDic& mDic,
                                                                                      std::string_view bundleName) {
    return mDic.Find(engine::toLowerAscii(bundleName));
}

namespace {
// Entries are collected in a local map that is moved to `out` after the last one passes, so a
// refusal leaves `out` as it was. A missing key counts as success and leaves `out` alone too,
// which in a new record means an empty map.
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
        // The length is passed along so that a name with a NUL character inside reaches the checks
        // below whole instead of cut short.
        std::string name(m->name.GetString(), m->name.GetStringLength());
        const std::string entryPath = path + "[\"" + name + "\"]";
        if (!manifest_json::isSafeFileName(name)) {
            manifest_json::setError(error, entryPath + ": refused bundle name (it would lead outside its folder)");
            return false;
        }
        // Must come before Set, which would quietly replace the first entry. RapidJSON keeps
        // repeated members, so both really arrive here. The comparison is exact: "Lobby" and
        // "lobby" count as two bundles.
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
        !manifest_json::readSize(doc, "nReleaseSerial", config->nReleaseSerial, "AssetBundleHotUpdateConfig", error) ||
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
            if (item->nSize >= 0) {
                w.Key("nSize");
                w.Int64(item->nSize);
            }
            if (const auto& p = item->mPatch) {
                w.Key("mPatch");
                w.StartObject();
                writeString(w, "mBaseHash", p->mBaseHash);
                writeString(w, "mHash", p->mHash);
                writeString(w, "fileName", p->fileName);
                w.Key("nSize");
                w.Int64(p->nSize);
                w.EndObject();
            }
        }
        w.EndObject();
    }
    w.EndObject();
}
template <class W>
void writeAll(W& w, const AssetBundleHotUpdateConfig& c) {
    w.StartObject();
    writeString(w, "nCSharpVersion", c.nCSharpVersion);
    if (c.nReleaseSerial >= 0) {
        w.Key("nReleaseSerial");
        w.Int64(c.nReleaseSerial);
    }
    writeDic(w, "mInitSceneWebItemDic", c.mInitSceneWebItemDic);
    writeDic(w, "mThemeWebItemDic", c.mThemeWebItemDic);
    w.EndObject();
}
}  // namespace

std::string AssetBundleHotUpdateConfig::ToJson(bool pretty) const {
    // The generic lambda lets one writeAll serve whichever writer type writeJson passes in.
    return manifest_json::writeJson(pretty, [this](auto& w) { writeAll(w, *this); });
}

namespace {

using Item = AssetBundleHotUpdateItem;
using Config = AssetBundleHotUpdateConfig;
using DicMember = HotUpdateItemDic Config::*;

// A map reaches the scripts as a view of the record's own map: indexed by bundle name, walked
// with pairs in file order, and written through (an entry set or set to nil). The view holds
// the record's box, so a record replaced on the host stays valid while a script keeps it.
// Upvalues of the view's metamethods: 1 the record, 2 the field's name.
template <DicMember Dic>
HotUpdateItemDic& viewed(lua_State* L) {
    // The record is taken from upvalue 1 on each call. The metamethods and the iterator closure
    // all keep it in that slot, so this one helper serves them all.
    return luabind::checkInstance<Config>(L, lua_upvalueindex(1), false)->*Dic;
}

template <DicMember Dic>
int dicIndex(lua_State* L) {
    // A key that is not a string reads as nil, as in a plain table; writing with such a key raises
    // an error in dicNewIndex.
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const HotUpdateItemDic& dic = viewed<Dic>(L);
    std::shared_ptr<Item> item = dic.Find(lua_tostring(L, 2));
    // The exact name wins and the lower-cased one is the fallback: asking for "Lobby" finds an
    // entry stored as "lobby" only when there is no "Lobby".
    if (!item) item = dic.Find(engine::toLowerAscii(lua_tostring(L, 2)));
    luabind::push(L, item);
    return 1;
}

template <DicMember Dic>
int dicNewIndex(lua_State* L) {
    const char* field = lua_tostring(L, lua_upvalueindex(2));
    // The strict type test also turns numbers away, which lua_tostring would otherwise convert
    // into a bundle name.
    if (lua_type(L, 2) != LUA_TSTRING) return luaL_error(L, "%s: keys are bundle names, got %s", field, luaL_typename(L, 2));
    HotUpdateItemDic& dic = viewed<Dic>(L);
    const std::string key = lua_tostring(L, 2);
    if (lua_isnil(L, 3)) {
        // Writes use the key exactly as given, without the lower-case fallback of reads. Clearing
        // a name that is not there does nothing, so the result of Remove is not needed.
        dic.Remove(key);
        return 0;
    }
    // The map stores shared pointers, so the value must be an item whose box holds one; an
    // instance without shared ownership is refused with the same message as a wrong type.
    luabind::UserBox* box = luabind::toBox(L, 3);
    if (!luabind::isInstance(L, 3, &luabind::typeInfoOf<Item>()) || !box || !box->shared)
        return luaL_error(L, "%s['%s']: expected an AssetBundleHotUpdateItem or nil, got %s", field, key.c_str(),
                          luabind::typeNameAt(L, 3));
    dic.Set(key, luabind::Stack<std::shared_ptr<Item>>::check(L, 3));
    return 0;
}

template <DicMember Dic>
int dicNext(lua_State* L) {  // upvalues: the record, the position
    const HotUpdateItemDic& dic = viewed<Dic>(L);
    // The position lives in the closure, so the arguments Lua passes to the iterator are ignored.
    // Entries with a null item are skipped, and returning no values at the end stops the loop.
    auto pos = static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(2)));
    while (pos < dic.size() && !dic.entries()[pos].second) ++pos;
    if (pos >= dic.size()) return 0;
    // Saves where the next call starts: after returning the entry at 0, the upvalue holds 1.
    lua_pushinteger(L, static_cast<lua_Integer>(pos + 1));
    lua_replace(L, lua_upvalueindex(2));
    const auto& [name, item] = dic.entries()[pos];
    luabind::push(L, name);
    luabind::push(L, item);
    return 2;
}

template <DicMember Dic>
int dicPairs(lua_State* L) {
    // Each call makes a new closure with its own position starting at 0, so nested walks over one
    // map do not disturb each other. The two nils fill the state and control values, which dicNext
    // does not read.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &dicNext<Dic>, 2);
    lua_pushnil(L);
    lua_pushnil(L);
    return 3;
}

template <DicMember Dic>
int dicLen(lua_State* L) {
    // Counts each stored entry, including those with a null item that the pairs walk skips.
    lua_pushinteger(L, static_cast<lua_Integer>(viewed<Dic>(L).size()));
    return 1;
}

template <DicMember Dic>
int dicView(lua_State* L, const void*) {
    luabind::checkInstance<Config>(L, 1, false);
    const luabind::PropAccess& prop = luabind::currentProp(L);
    // This table must stay empty: Lua turns to __index and __newindex only for keys missing from
    // the table itself, so a value set raw in it would hide the map's entry of that name.
    lua_newtable(L);
    lua_createtable(L, 0, 5);
    const std::pair<const char*, lua_CFunction> methods[] = {
        {"__index", &dicIndex<Dic>}, {"__newindex", &dicNewIndex<Dic>}, {"__pairs", &dicPairs<Dic>}, {"__len", &dicLen<Dic>}};
    for (const auto& [name, fn] : methods) {
        // All four functions get the same two upvalues, the record and the field's name, although
        // only dicNewIndex reads the name, for its error messages.
        lua_pushvalue(L, 1);
        lua_pushstring(L, prop.name.c_str());
        lua_pushcclosure(L, fn, 2);
        lua_setfield(L, -2, name);
    }
    lua_pushstring(L, "HotUpdateItemDic");
    lua_setfield(L, -2, "__name");
    lua_setmetatable(L, -2);
    return 1;
}

std::string dicTypeName() { return "table<string, Host.AssetBundleHotUpdateItem>"; }

// GetHotUpdateItem(dic, name) on a view or any table of entries by name.
int getHotUpdateItem(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    const std::string name = engine::toLowerAscii(luaL_checkstring(L, 2));
    lua_pushlstring(L, name.data(), name.size());
    // A view passes the type check above because it is a real table, and lua_gettable honours
    // metamethods, so the lookup goes through dicIndex. A raw get would find nothing in the empty
    // table.
    lua_gettable(L, 1);
    return 1;
}

}  // namespace

SLOT_EXPORT(AssetBundleHotUpdateConfig, "AssetBundleHotUpdateConfig") {
    using C = AssetBundleHotUpdateConfig;
    c.sharedConstructor<>()
        .field<&C::nCSharpVersion>("nCSharpVersion")
        .rawProperty("mInitSceneWebItemDic", &dicView<&C::mInitSceneWebItemDic>, nullptr, &dicTypeName)
        .rawProperty("mThemeWebItemDic", &dicView<&C::mThemeWebItemDic>, nullptr, &dicTypeName)
        .rawStatic("GetHotUpdateItem", &getHotUpdateItem)
        .params({"dic: table<string, Host.AssetBundleHotUpdateItem>", "name: string"}, "Host.AssetBundleHotUpdateItem?")
        // Lookups on the record itself: the entries the host holds.
        .method("GetInitSceneItem", [](const C& c, const std::string& name) { return C::GetHotUpdateItem(c.mInitSceneWebItemDic, name); })
        .params({"name"})
        .method("GetThemeItem", [](const C& c, const std::string& name) { return C::GetHotUpdateItem(c.mThemeWebItemDic, name); })
        .params({"name"})
        .staticFunction("Parse", [](const std::string& text) { return C::Parse(text); })
        .params({"text"})
        .method("ToJson", [](const C& c) { return c.ToJson(); });
}
