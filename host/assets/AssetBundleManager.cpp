// The bundle manager: the map of open bundles and the operations on it.
#include "host/assets/AssetBundleManager.h"

#include <filesystem>

#include <vector>

#include "engine/core/AsciiText.h"
#include "engine/io/DownloadCache.h"
#include "engine/core/Log.h"
#include "engine/io/TextAsset.h"
#include "host/boot/GameConfig.h"
#include "host/boot/ManifestJson.h"
#include "luabind/Luabind.h"
#include "host/boot/HostPlatform.h"
#include "host/util/JoinUrl.h"

namespace {

// A bundle given from Lua is a reference; the manager keeps bundles by shared ownership, which
// the bundle itself can hand back (bundles are only ever made shared).
bool saveFromScript(AssetBundleManager& m, const std::string& name, engine::AssetBundle* bundle) {
    // Null is passed on so that SaveBundleToDic logs the error and returns false, as it does for
    // host callers.
    if (!bundle) return m.SaveBundleToDic(name, nullptr);
    // Joins the ownership the bundle already has. A new shared_ptr made from the raw pointer would
    // count separately and delete the bundle a second time. The result is null once no shared
    // owner is left.
    std::shared_ptr<engine::AssetBundle> owner = bundle->weak_from_this().lock();
    if (!owner) {
        engine::Log::error("AssetBundleManager: SaveBundleToDic from a script got a bundle that is no longer open: " + name);
        return false;
    }
    return m.SaveBundleToDic(name, owner);
}

// The type is a class table, a class name or nothing (any); a path that holds an asset of
// another type is an error naming both.
std::shared_ptr<engine::Object> loadFromScript(AssetBundleManager& m, const std::string& bundle, const std::string& path,
                                               luabind::TypeArg type) {
    return luabind::typedAsset(type.type, [&](const engine::ClassInfo* as) { return m.LoadAsset(bundle, path, as); },
                               "'" + path + "' in bundle '" + bundle + "'");
}

}  // namespace

SLOT_DECLARE(AssetBundleManager, "AssetBundleManager") {
    using M = AssetBundleManager;
    c.base<engine::Component>()
        .field<&M::m_bInitSceneResUpdateFinish>("m_bInitSceneResUpdateFinish")
        // A table made at each read; SaveBundleToDic and UnLoadBundle change the map itself.
        .readonlyField<&M::mBundleDic>("mBundleDic")
        .staticProperty("Instance", &M::Instance)
        .constant("bundleRootDir", std::string(M::bundleRootDir))
        .method<&M::InitSceneReStart>("InitSceneReStart")
        .method<&M::UnLoadBundle>("UnLoadBundle")
        .params({"bundleName", "unloadAllAssets"})
        .method<&M::SetInitSceneResUpdateFinish>("SetInitSceneResUpdateFinish")
        .method<&M::orInitSceneResUpdateFinish>("orInitSceneResUpdateFinish")
        .method("SaveBundleToDic", &saveFromScript)
        .params({"bundleName", "bundle"})
        // Entries are the records the script holds (the host's own when they came from a manifest).
        .method<&M::AsyncLoadLocalBundle>("AsyncLoadLocalBundle")
        .params({"ExternalStorePath", "mItem"})
        .method<&M::AsyncLoadWebBundle>("AsyncLoadWebBundle")
        .params({"mItem"})
        .method("GetBundle", [](M& m, const std::string& name) { return m.GetBundle(name).get(); })
        .params({"name"})
        .method<&M::ContainsBundle>("ContainsBundle")
        .params({"bundleName"})
        .method<&M::ContainsAsset>("ContainsAsset")
        .params({"bundleName", "assetPath"})
        // Shared with the script, so it can hand the asset on to fields and resource lists that
        // hold their assets; it reaches the script as its own type.
        .method("LoadAsset", &loadFromScript)
        .params({"bundleName", "assetPath", "type"})
        .method<&M::LoadTextAsset>("LoadTextAsset")
        .params({"bundleName", "assetPath"});
}

bool AssetBundleManager::useAssetBundle() {
    GameConfig* config = GameConfig::Instance();
    // Without a GameConfig the answer is false, and then LoadAsset gives null and both load
    // routines end at once.
    return config && config->orUseAssetBundle;
}

// The methods here lower a bundle name before they look in the map or store into it, so UI and ui
// mean the same bundle.
std::string AssetBundleManager::getRealBundleName(std::string_view bundleName) { return engine::toLowerAscii(bundleName); }

std::optional<std::string> AssetBundleManager::FindRealAssetPath(const std::vector<std::string>& assetPaths,
                                                                 std::string_view assetPath) {
    // Only the wanted path is lowered, so the listed paths must be lower case to match. The first
    // one containing it wins: Icon against ui/icon_big and ui/icon gives ui/icon_big. An empty
    // path matches the first entry.
    const std::string lowered = engine::toLowerAscii(assetPath);
    for (const std::string& path : assetPaths)
        if (path.find(lowered) != std::string::npos) return path;
    return std::nullopt;
}

void AssetBundleManager::InitSceneReStart() {
    m_bInitSceneResUpdateFinish = false;
    // The names are copied first because UnLoadBundle erases from mBundleDic, which would
    // invalidate a loop running over it.
    std::vector<std::string> names;
    for (const auto& [name, bundle] : mBundleDic) names.push_back(name);
    // Stored names are lower case, so the plain comparison spares the initscene bundle however its
    // name was written when it was saved.
    for (const std::string& name : names)
        if (name != "initscene") UnLoadBundle(name, true);
}

void AssetBundleManager::UnLoadBundle(std::string_view bundleName, bool unloadAllAssets) {
    if (useAssetBundle()) {
        auto it = mBundleDic.find(getRealBundleName(bundleName));
        if (it != mBundleDic.end()) {
            std::shared_ptr<engine::AssetBundle> bundle = std::move(it->second);
            realPathMemo_.erase(it->first);
            mBundleDic.erase(it);
            if (bundle) bundle->unload(unloadAllAssets);
        }
    }
    engine::AssetBundle::releaseUnusedAssets();
    if ((!releaseQueued_ || releaseQueued_->finished()) && isActiveAndEnabled())
        releaseQueued_ = startRoutine(releaseAfterFrame());
}

engine::Routine AssetBundleManager::releaseAfterFrame() {
    co_await engine::NextFrame{};
    engine::AssetBundle::collectAndReleaseUnusedAssets();
}

bool AssetBundleManager::SaveBundleToDic(std::string_view bundleName, std::shared_ptr<engine::AssetBundle> bundle) {
    const std::string name = getRealBundleName(bundleName);
    if (!bundle) {
        engine::Log::error("AssetBundleManager: no bundle to store under " + name);
        return false;
    }
    if (mBundleDic.count(name)) {
        engine::Log::error("Bundle资源 重复:" + name);
        return false;
    }
    realPathMemo_.erase(name);
    // Known by the name the scripts use from now on, not its file's (hash) name, so errors
    // about its assets name it as the author does.
    bundle->setName(name);
    mBundleDic.emplace(name, std::move(bundle));
    return true;
}

namespace {
constexpr uintmax_t kOpenAtOnceBytes = uintmax_t(4) << 20;
}  // namespace

engine::Routine AssetBundleManager::AsyncLoadLocalBundle(std::string ExternalStorePath,
                                                         std::shared_ptr<AssetBundleHotUpdateItem> mItem) {
    if (!useAssetBundle() || !mItem) co_return;
    engine::Ref<AssetBundleManager> self(this);
    if (ContainsBundle(mItem->bundleName)) co_return;
    const std::string fileName = mItem->GetBundleFileName();
    const std::string path = JoinUrl(ExternalStorePath, fileName);
    if (!manifest_json::isSafeFileName(fileName)) {
        engine::Log::error("LocalStreamCache Load Error: refused bundle file name " + fileName);
        co_return;
    }
    // A small one (the init scene's) opens at once, as a cached bundle does, so the boot does
    // not wait a frame for it; a large one opens on a worker.
    std::shared_ptr<engine::AssetBundle> bundle;
    std::string error;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size <= kOpenAtOnceBytes) {
        bundle = engine::AssetBundle::loadFromFile(path, &error);
    } else {
        auto open = engine::AssetBundle::loadFromFileAsync(path);
        co_await open;
        if (!self) co_return;
        bundle = open->bundle();
        error = open->error();
    }
    if (!bundle) {
        engine::Log::error("LocalStreamCache Load Error: " + path + " | " + error);
        co_return;
    }
    // Another routine may have opened the same bundle while this one waited.
    if (!SaveBundleToDic(mItem->bundleName, bundle)) bundle->unload(false);
}

engine::Routine AssetBundleManager::AsyncLoadWebBundle(std::shared_ptr<AssetBundleHotUpdateItem> mItem) {
    if (!useAssetBundle() || !mItem) co_return;
    engine::Ref<AssetBundleManager> self(this);
    const std::string url = mItem->GetUrl();
    engine::DownloadCache* cache = HostPlatform::Instance().downloadCacheInUse();
    if (!cache) {
        engine::Log::error("www Load Error:0 | " + url + " | no download cache");
        co_return;
    }
    std::shared_ptr<engine::CacheDownload> request = cache->fetch(url, mItem->mHash, true);
    co_await request;
    if (!self) co_return;
    // A request can succeed and still hold no bundle. That case goes to the error branch, which
    // supplies its own text when the request reports none.
    std::shared_ptr<engine::AssetBundle> bundle = request->success() ? request->bundle() : nullptr;
    if (bundle) {
        // The name is first checked here, after the download; if it is taken, the new copy is
        // unloaded and the stored bundle stays.
        if (!SaveBundleToDic(mItem->bundleName, bundle)) bundle->unload(false);
    } else {
        engine::Log::error("www Load Error:" + std::to_string(request->responseCode()) + " | " + url + " | " +
                           (request->error().empty() ? std::string("no bundle in the download") : request->error()));
    }
    // The bundle has its own shared owners by now, so the request can be let go.
    request.reset();
}

std::shared_ptr<engine::AssetBundle> AssetBundleManager::GetBundle(std::string_view bundleName) const {
    auto it = mBundleDic.find(getRealBundleName(bundleName));
    return it == mBundleDic.end() ? nullptr : it->second;
}

bool AssetBundleManager::ContainsBundle(std::string_view bundleName) const {
    return mBundleDic.count(getRealBundleName(bundleName)) != 0;
}

const std::string* AssetBundleManager::memoRealPath(const std::string& bundle, const engine::AssetBundle& b,
                                                    const std::string& lowered) {
    // The bundle's memo is created on first use. The returned pointer leads into it, so it must
    // not be kept past a SaveBundleToDic or UnLoadBundle of that name.
    auto& memo = realPathMemo_[bundle];
    auto it = memo.find(lowered);
    if (it == memo.end()) {
        const std::string* found = b.findPathContaining(lowered);
        // An empty string records a miss, so a path that is not there is searched for only once as
        // well.
        it = memo.emplace(lowered, found ? *found : std::string()).first;
    }
    return it->second.empty() ? nullptr : &it->second;
}

bool AssetBundleManager::ContainsAsset(std::string_view bundleName, std::string_view assetPath) const {
    if (!useAssetBundle()) return false;
    auto bundle = GetBundle(bundleName);
    if (!bundle) return false;
    return bundle->findPathContaining(assetPath) != nullptr;
}

std::shared_ptr<engine::Object> AssetBundleManager::LoadAsset(std::string_view bundleName, std::string_view assetPath,
                                                              const engine::ClassInfo* resType) {
    if (!useAssetBundle()) return nullptr;
    const std::string name = getRealBundleName(bundleName);
    auto it = mBundleDic.find(name);
    if (it == mBundleDic.end()) {
        engine::Log::error(name + " Not Exist! ");
        return nullptr;
    }
    // SaveBundleToDic refuses null bundles, so an entry it stored can be dereferenced.
    engine::AssetBundle& bundle = *it->second;
    // Asking for Prefabs/Shop in UI looks in ui for a path containing prefabs/shop and loads the
    // full path found.
    const std::string* real = memoRealPath(name, bundle, engine::toLowerAscii(assetPath));
    if (!real) {
        engine::Log::error("此 资源名 未找到 ！！！: " + std::string(assetPath));
        // With no match the path is still tried as given, and the bundle's answer is returned.
        return bundle.loadAsset(assetPath, resType);
    }
    return bundle.loadAsset(*real, resType);
}

std::optional<std::string> AssetBundleManager::LoadTextAsset(std::string_view bundleName, std::string_view assetPath) {
    // The cast gives null both for a missing asset and for one of another type. Either way the
    // result is nullopt, which a caller can tell from a text asset that is empty.
    auto asset = std::dynamic_pointer_cast<engine::TextAsset>(LoadAsset(bundleName, assetPath, &engine::TextAsset::staticClass()));
    if (!asset) return std::nullopt;
    return asset->text();
}

void AssetBundleManager::onDestroyed() {
    // This override replaces the base version, so the singleton's own clean-up has to be called by
    // name.
    SingleTonComponent<AssetBundleManager>::onDestroyed();
    realPathMemo_.clear();
}
