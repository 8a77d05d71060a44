// Lua exports of AssetBundleManager and HeadIconManager.
#include "host/assets/AssetsExports.h"

#include "engine/Log.h"
#include "host/assets/AssetBundleManager.h"
#include "host/assets/HeadIconManager.h"
#include "luabind/Luabind.h"

namespace {
// Entries come from scripts as records they own or share; the routine keeps its own copy.
std::shared_ptr<AssetBundleHotUpdateItem> own(const AssetBundleHotUpdateItem& item) {
    return std::make_shared<AssetBundleHotUpdateItem>(item);
}

// A bundle given from Lua is a reference; the manager keeps bundles by shared ownership, so
// only a bundle it already holds (under any name) can be stored again.
bool saveFromScript(AssetBundleManager& m, const std::string& name, engine::AssetBundle* bundle) {
    if (!bundle) return m.SaveBundleToDic(name, nullptr);
    for (const auto& [key, held] : m.mBundleDic)
        if (held.get() == bundle) return m.SaveBundleToDic(name, held);
    engine::Log::error("AssetBundleManager: SaveBundleToDic from a script needs a bundle the manager holds: " + name);
    return false;
}
}  // namespace

void ExportAssets(luabind::Exporter& ex) {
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
        // The bundle keeps loaded assets alive, so a reference is enough for the script.
        .method("LoadAsset", [](AssetBundleManager& m, const std::string& bundle, const std::string& path) {
            return m.LoadAsset(bundle, path).get();
        })
        .method("LoadAsset", [](AssetBundleManager& m, const std::string& bundle, const std::string& path,
                                luabind::ClassArg type) {
            return m.LoadAsset(bundle, path, type.type ? type.type->classInfo : nullptr).get();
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
