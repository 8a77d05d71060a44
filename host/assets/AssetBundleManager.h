// The open asset bundles by name: opening from the packaged folder or through the download
// cache, finding assets by path fragment, and unloading.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/io/AssetBundle.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Routine.h"
#include "host/boot/AssetBundleHotUpdateItem.h"
#include "host/base/SingleTonComponent.h"

class AssetBundleManager : public SingleTonComponent<AssetBundleManager> {
    SLOT_CLASS(AssetBundleManager)
public:
    static constexpr const char* bundleRootDir = "Assets/ResourceABs/";

    // Lower-case bundle name → open bundle; never an entry without a bundle.
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> mBundleDic;
    bool m_bInitSceneResUpdateFinish = false;

    // Unloads every open bundle except "initscene" and clears the update-finished flag.
    void InitSceneReStart();
    void UnLoadBundle(std::string_view bundleName, bool unloadAllAssets);
    void SetInitSceneResUpdateFinish() { m_bInitSceneResUpdateFinish = true; }
    bool orInitSceneResUpdateFinish() const { return m_bInitSceneResUpdateFinish; }
    // Stores `bundle` under the lower-cased name; a name already open keeps its bundle and the
    // new one is refused (logged). Returns whether it was stored.
    bool SaveBundleToDic(std::string_view bundleName, std::shared_ptr<engine::AssetBundle> bundle);

    // Opens ExternalStorePath/<bundleName>_<mHash> unless that bundle is open. A file that
    // cannot be opened is logged and leaves the map unchanged.
    engine::Routine AsyncLoadLocalBundle(std::string ExternalStorePath, std::shared_ptr<AssetBundleHotUpdateItem> mItem);
    // Fetches mItem->GetUrl() through the download cache with the entry's hash.
    engine::Routine AsyncLoadWebBundle(std::shared_ptr<AssetBundleHotUpdateItem> mItem);

    std::shared_ptr<engine::AssetBundle> GetBundle(std::string_view bundleName) const;
    bool ContainsBundle(std::string_view bundleName) const;
    // Whether an asset path of the open bundle contains the lower-cased `assetPath`.
    bool ContainsAsset(std::string_view bundleName, std::string_view assetPath) const;
    // The asset whose path is the first in the bundle's order to contain `assetPath`
    // (lower-cased), of type `resType` when given; none when not found.
    std::shared_ptr<engine::Object> LoadAsset(std::string_view bundleName, std::string_view assetPath,
                                              const engine::ClassInfo* resType = nullptr);
    // LoadAsset as text (what the script loaders need); none when absent or not text.
    std::optional<std::string> LoadTextAsset(std::string_view bundleName, std::string_view assetPath);

    // The real asset path rule: the first of `assetPaths`, in order, that contains the
    // lower-cased `assetPath`; none when there is none.
    static std::optional<std::string> FindRealAssetPath(const std::vector<std::string>& assetPaths,
                                                        std::string_view assetPath);
    static std::string getRealBundleName(std::string_view bundleName);

    void onDestroyed() override;

private:
    static bool useAssetBundle();
    // What the users of an unloaded bundle drop this frame (scene objects destroyed at its end,
    // the scripts' handles and boxes) is let go of only afterwards: one more release, with the
    // scripts collecting first, on the next frame.
    engine::RoutineHandle releaseQueued_;
    engine::Routine releaseAfterFrame();
    // Lookups already resolved, per bundle: lower-cased fragment → real path (empty: none).
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> realPathMemo_;
    const std::string* memoRealPath(const std::string& bundle, const engine::AssetBundle& b, const std::string& lowered);
};
