// The hot update the init script drives: version file, manifest, sizes, then every bundle of
// the update map through the download cache, reported to the script's "InitScene" table.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class AssetBundleHotUpdateItem;
class CSharpVersionConfig;
namespace engine {
class CacheDownload;
class WebRequest;
}

// What the init script hears, one slot per key of its "InitScene" table; an empty slot is a
// key the script does not define. Init() fills them from the script; C++ callers may too.
struct InitSceneCallbacks {
    std::function<void(const std::string& message)> OnNetErrorFunc;
    std::function<void()> OnCSharpVersionUpdate;
    std::function<void(int64_t downloaded, int64_t total, int32_t doneCount, int32_t totalCount)> OnUpdateDownloadSizeInfo;
    std::function<void(float progress)> OnUpdateDownloadProgress;
    std::function<void()> OnLoadAllBundleFinish;
};

class InitSceneHotUpdateManager : public engine::Component {
    SLOT_CLASS(InitSceneHotUpdateManager)
public:
    int32_t nCheckUpdateCount = 0;
    float fProgress = 0;
    int32_t nSumDownloadUpdateCount = 0;
    int32_t nDownloadUpdateCount = 0;
    int64_t nDownloadedSize = 0;
    int64_t nSumDownloadedSize = 0;
    bool bHaveError = false;

    // The script's table and its five functions (Lua handles, held while this component lives).
    struct LuaHandles;
    std::shared_ptr<LuaHandles> mLua;
    InitSceneCallbacks mCallbacks;

    // Reads "InitScene" and its five functions from the init environment.
    void Init();
    // The whole update, one generation; call again to retry.
    engine::Routine CheckUpdate();
    // Sends the first generation's version file and manifest requests on the boot's first
    // frame, before the init script runs; its first CheckUpdate takes their answers. When both
    // are in before then and the version check lets the update go on, `runner` also starts the
    // downloads of the bundles that manifest names and the cache lacks, for the walk to take over.
    static void SendEarlyRequests(engine::Component& runner);

    void onDestroyed() override {
        dropQueuedDownloads();
        RemoveLuaEvent();
    }

private:
    static engine::Routine FetchEarlyBundles(std::shared_ptr<engine::WebRequest> version,
                                             std::shared_ptr<engine::WebRequest> manifest,
                                             std::shared_ptr<engine::WebRequest> versionSignature,
                                             std::shared_ptr<engine::WebRequest> manifestSignature);
    // With the setting "contentPublicKey": awaits the signature of `text` (fetched from `url`
    // + ".sig") and checks it; on a missing or bad one, fails the generation with the reason.
    engine::Routine CheckSignature(int32_t generation, std::shared_ptr<engine::WebRequest>& sent, std::string url,
                                   std::string what, const std::string* text);
    engine::Routine CheckCSharpVersionConfig(int32_t generation);
    // After a finished update: records its manifest as the last good one and, at a quiet moment,
    // removes from the download cache what neither names (nor the packaged list).
    void RememberGoodManifest(int32_t generation);
    // With a content key: the release serials of this finished update, below which a signed
    // version file or manifest is refused from now on.
    void RememberGoodSerials();
    engine::Routine EvictOldContent(int32_t generation, std::set<std::string> keep, std::vector<std::string> spare);
    bool CheckVersionNeedUpdate(const CSharpVersionConfig& mWebConfig);
    engine::Routine CheckHotUpdateConfig(int32_t generation);
    // `items`, when given, are the entries behind `urls`: their manifest sizes stand in for the
    // server's answers when every one has one.
    void InitRequestDownloadInfo(std::vector<std::string> urls, int32_t generation,
                                 const std::vector<std::shared_ptr<AssetBundleHotUpdateItem>>* items = nullptr);
    // Until the size query ends, at most a second of frames.
    engine::Routine WaitForSizes(int32_t generation);
    engine::Routine DownLoadSingleBundle(std::shared_ptr<AssetBundleHotUpdateItem> entry, int32_t generation);
    void queueDownloads(const std::vector<std::shared_ptr<AssetBundleHotUpdateItem>>& downloads);
    // The walk stopped (a failure, a retry): downloads still waiting for their turn are
    // dropped; those already transferring finish into the cache, verified, without being
    // opened, and a later walk takes them over instead of asking again.
    void settleQueuedDownloads();
    void dropQueuedDownloads();  // everything stops (the component goes)
    // The version file and manifest requests of a generation, both sent when it starts.
    void sendFirstRequests();
    float GetCurrentLoadBundleProgress(const engine::CacheDownload& request) const;
    void LoadCSharpVersionFinishInit();
    void RemoveLuaEvent();

    // A retry started a newer generation: everything of the older one stops and stays quiet.
    bool stale(int32_t generation) const { return generation != nCheckUpdateCount; }
    void fail(const std::string& message);
    // Reports a failed request through fail() with the network error text; true when it failed.
    bool failed(const engine::WebRequest& request, const std::string& url);
    void reportSizes();
    // The walk's downloads, queued one behind the other before the walk (see queueDownloads);
    // each is taken out in its bundle's turn.
    std::unordered_map<const AssetBundleHotUpdateItem*, std::shared_ptr<engine::CacheDownload>> mQueuedDownloads;
    std::vector<std::shared_ptr<engine::CacheDownload>> mFetchedAhead;  // see settleQueuedDownloads
    std::unordered_map<const AssetBundleHotUpdateItem*, int64_t> mExpectedBytes;  // per queued download
    std::shared_ptr<engine::WebRequest> mVersionRequest, mManifestRequest;
    std::shared_ptr<engine::WebRequest> mVersionSignature, mManifestSignature;  // with a content key set
    engine::RoutineHandle mSizeQuery;  // the running size query of the current generation
    void reportProgress(float progress);
};
