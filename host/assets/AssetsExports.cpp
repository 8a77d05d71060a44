// Lua exports of AssetBundleManager and HeadIconManager, and the calls of the resource lists'
// own export functions.
#include "host/assets/AssetsExports.h"

#include "engine/core/Log.h"
#include "host/assets/AssetBundleManager.h"
#include "host/assets/HeadIconManager.h"
#include "luabind/Luabind.h"

namespace {
// Entries come from scripts as records they own or share; the routine keeps its own copy.
std::shared_ptr<AssetBundleHotUpdateItem> own(const AssetBundleHotUpdateItem& item) {
    return std::make_shared<AssetBundleHotUpdateItem>(item);
}

// A bundle given from Lua is a reference; the manager keeps bundles by shared ownership, which
// the bundle itself can hand back (bundles are only ever made shared).
bool saveFromScript(AssetBundleManager& m, const std::string& name, engine::AssetBundle* bundle) {
    if (!bundle) return m.SaveBundleToDic(name, nullptr);
    std::shared_ptr<engine::AssetBundle> owner = bundle->weak_from_this().lock();
    if (!owner) {
        engine::Log::error("AssetBundleManager: SaveBundleToDic from a script got a bundle that is no longer open: " + name);
        return false;
    }
    return m.SaveBundleToDic(name, owner);
}
}  // namespace

void ExportCommonResSerialization(luabind::Exporter& ex);
void ExportMaterialResource(luabind::Exporter& ex);
void ExportShaderAutoFind(luabind::Exporter& ex);
void ExportThemeBuild(luabind::Exporter& ex);

void ExportAssets(luabind::Exporter& ex) {
    ExportCommonResSerialization(ex);
    ExportMaterialResource(ex);
    ExportShaderAutoFind(ex);
    ExportThemeBuild(ex);

    // Bundles as the manager hands them to scripts.
    ex.cls<engine::AssetBundle>()
        .base<engine::Object>()
        .method("GetAllAssetNames", [](const engine::AssetBundle& b) { return b.getAllAssetNames(); })
        .method("Contains", [](const engine::AssetBundle& b, const std::string& path) { return b.contains(path); })
        .method("Unload", [](engine::AssetBundle& b, bool all) { b.unload(all); });

    ex.cls<AssetBundleManager>()
        .staticProperty("Instance", [] { return AssetBundleManager::Instance(); })
        .constant("bundleRootDir", std::string(AssetBundleManager::bundleRootDir))
        .method("InitSceneReStart", [](AssetBundleManager& m) { m.InitSceneReStart(); })
        .method("UnLoadBundle", [](AssetBundleManager& m, const std::string& name, bool all) { m.UnLoadBundle(name, all); })
        .method("SetInitSceneResUpdateFinish", [](AssetBundleManager& m) { m.SetInitSceneResUpdateFinish(); })
        .method("orInitSceneResUpdateFinish", [](const AssetBundleManager& m) { return m.orInitSceneResUpdateFinish(); })
        .method("SaveBundleToDic", &saveFromScript)
        .method("AsyncLoadLocalBundle", [](AssetBundleManager& m, const std::string& path, const AssetBundleHotUpdateItem& item) {
            return m.AsyncLoadLocalBundle(path, own(item));
        })
        .method("AsyncLoadWebBundle",
                [](AssetBundleManager& m, const AssetBundleHotUpdateItem& item) { return m.AsyncLoadWebBundle(own(item)); })
        .method("GetBundle", [](AssetBundleManager& m, const std::string& name) { return m.GetBundle(name).get(); })
        .method("ContainsBundle", [](AssetBundleManager& m, const std::string& name) { return m.ContainsBundle(name); })
        .method("ContainsAsset", [](AssetBundleManager& m, const std::string& bundle, const std::string& path) {
            return m.ContainsAsset(bundle, path);
        })
        // Shared with the script, so it can hand the asset on to fields and resource lists that
        // hold their assets.
        .method("LoadAsset", [](AssetBundleManager& m, const std::string& bundle, const std::string& path) {
            return m.LoadAsset(bundle, path);
        })
        .method("LoadAsset", [](AssetBundleManager& m, const std::string& bundle, const std::string& path,
                                luabind::ClassArg type) {
            return m.LoadAsset(bundle, path, type.type ? type.type->classInfo : nullptr);
        })
        .method("LoadTextAsset", [](AssetBundleManager& m, const std::string& bundle, const std::string& path) {
            return m.LoadTextAsset(bundle, path);
        });

    ex.cls<HeadIconManager>()
        .staticProperty("Instance", [] { return HeadIconManager::Instance(); })
        .method("Init", [](HeadIconManager& m) { m.Init(); })
        .method("AsyncRequestOrUpdateHeadIcon", [](HeadIconManager& m, const std::string& avatar, luabind::LuaFunction finish) {
            HeadIconManager::FinishEvent event;
            if (finish) event = [finish](engine::Texture* t) { finish.call(t); };
            return m.AsyncRequestOrUpdateHeadIcon(avatar, std::move(event));
        });
}
