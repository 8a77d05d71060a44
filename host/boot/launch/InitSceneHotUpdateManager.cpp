// The three steps of the hot update and their reports to the init script.
#include "host/boot/launch/InitSceneHotUpdateManager.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/core/AsciiText.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/BuiltinResources.h"
#include "engine/io/DownloadCache.h"
#include "engine/io/Ed25519.h"
#include "engine/io/Preferences.h"
#include "engine/io/WebRequestSystem.h"
#include "engine/core/Log.h"
#include "engine/io/WebRequest.h"
#include "host/assets/AssetBundleManager.h"
#include "host/base/AppSettings.h"
#include "host/boot/AssetBundleConfig.h"
#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/CacheEviction.h"
#include "host/boot/CSharpVersionConfig.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/GameConfig.h"
#include "host/boot/HotUpdateRules.h"
#include "host/boot/LogShowSecret.h"
#include "host/boot/StreamingAssetsBundlePathDir.h"
#include "host/boot/WebDownloadSizeHelper.h"
#include "host/script/InitSceneLuaEnv.h"
#include "host/util/JoinUrl.h"
#include "luabind/Luabind.h"
#include "luabind/Declare.h"
#include "host/boot/HostPlatform.h"

struct InitSceneHotUpdateManager::LuaHandles {
    luabind::LuaTable mLuaTable;
    luabind::LuaFunction mLuaOnNetErrorFunc;
    luabind::LuaFunction mLuaOnCSharpVersionUpdateFunc;
    luabind::LuaFunction mLuaOnUpdateDownloadSizeInfo;
    luabind::LuaFunction mLuaOnUpdateDownloadProgress;
    luabind::LuaFunction mLuaOnLoadAllBundleFinish;
};

SLOT_DECLARE(InitSceneHotUpdateManager, "InitSceneHotUpdateManager") {
    using M = InitSceneHotUpdateManager;
    c.base<engine::Component>()
        .field<&M::nCheckUpdateCount>("nCheckUpdateCount", false)
        .field<&M::fProgress>("fProgress", false)
        .field<&M::nSumDownloadUpdateCount>("nSumDownloadUpdateCount", false)
        .field<&M::nDownloadUpdateCount>("nDownloadUpdateCount", false)
        .field<&M::nDownloadedSize>("nDownloadedSize", false)
        .field<&M::nSumDownloadedSize>("nSumDownloadedSize", false)
        .field<&M::bHaveError>("bHaveError", false)
        .method<&M::Init>("Init")
        .method<&M::CheckUpdate>("CheckUpdate");
    // The handles Init read, none before it; read-only: Init is what sets them.
    auto handle = [](auto member) {
        return [member](const M& m) { return m.mLua ? (*m.mLua).*member : std::decay_t<decltype((*m.mLua).*member)>{}; };
    };
    c.readonly("mLuaTable", handle(&M::LuaHandles::mLuaTable))
        .readonly("mLuaOnNetErrorFunc", handle(&M::LuaHandles::mLuaOnNetErrorFunc))
        .readonly("mLuaOnCSharpVersionUpdateFunc", handle(&M::LuaHandles::mLuaOnCSharpVersionUpdateFunc))
        .readonly("mLuaOnUpdateDownloadSizeInfo", handle(&M::LuaHandles::mLuaOnUpdateDownloadSizeInfo))
        .readonly("mLuaOnUpdateDownloadProgress", handle(&M::LuaHandles::mLuaOnUpdateDownloadProgress))
        .readonly("mLuaOnLoadAllBundleFinish", handle(&M::LuaHandles::mLuaOnLoadAllBundleFinish));
}

void InitSceneHotUpdateManager::Init() {
    RemoveLuaEvent();
    luabind::LuaEnv* env = InitSceneLuaEnv::GetEnv();
    if (!env) {
        engine::Log::error("InitSceneHotUpdateManager: Init before the init environment exists");
        return;
    }
    auto h = std::make_shared<LuaHandles>();
    h->mLuaTable = env->GetTable("InitScene");
    if (!h->mLuaTable.valid()) {
        engine::Log::error("InitSceneHotUpdateManager: the init environment has no global table InitScene");
        return;
    }
    // Held by the host like any delegate: the init environment is not disposed under them.
    auto take = [&](luabind::LuaFunction& slot, const char* key) {
        slot = h->mLuaTable.getFunction(key);
        if (slot.valid()) slot.markCallback();
        return slot.valid();
    };
    mLua = h;
    // Every call passes the table itself first.
    if (take(h->mLuaOnNetErrorFunc, "OnNetErrorFunc"))
        mCallbacks.OnNetErrorFunc = [h](const std::string& m) { h->mLuaOnNetErrorFunc.call(h->mLuaTable, m); };
    if (take(h->mLuaOnCSharpVersionUpdateFunc, "OnCSharpVersionUpdate"))
        mCallbacks.OnCSharpVersionUpdate = [h] { h->mLuaOnCSharpVersionUpdateFunc.call(h->mLuaTable); };
    if (take(h->mLuaOnUpdateDownloadSizeInfo, "OnUpdateDownloadSizeInfo"))
        mCallbacks.OnUpdateDownloadSizeInfo = [h](int64_t d, int64_t t, int32_t n, int32_t c) {
            h->mLuaOnUpdateDownloadSizeInfo.call(h->mLuaTable, d, t, n, c);
        };
    if (take(h->mLuaOnUpdateDownloadProgress, "OnUpdateDownloadProgress"))
        mCallbacks.OnUpdateDownloadProgress = [h](float p) { h->mLuaOnUpdateDownloadProgress.call(h->mLuaTable, p); };
    if (take(h->mLuaOnLoadAllBundleFinish, "OnLoadAllBundleFinish"))
        mCallbacks.OnLoadAllBundleFinish = [h] { h->mLuaOnLoadAllBundleFinish.call(h->mLuaTable); };
}

void InitSceneHotUpdateManager::fail(const std::string& message) {
    bHaveError = true;
    if (mCallbacks.OnNetErrorFunc) mCallbacks.OnNetErrorFunc(message);
}

void InitSceneHotUpdateManager::reportSizes() {
    if (mCallbacks.OnUpdateDownloadSizeInfo)
        mCallbacks.OnUpdateDownloadSizeInfo(nDownloadedSize, nSumDownloadedSize, nDownloadUpdateCount, nSumDownloadUpdateCount);
}

void InitSceneHotUpdateManager::reportProgress(float progress) {
    if (mCallbacks.OnUpdateDownloadProgress) mCallbacks.OnUpdateDownloadProgress(progress);
}

engine::Routine InitSceneHotUpdateManager::CheckUpdate() {
    const int32_t generation = ++nCheckUpdateCount;
    HostPlatform::Instance().eviction().stop();  // nothing is removed under a running update
    settleQueuedDownloads();
    if (AssetBundleManager* bundles = AssetBundleManager::Instance()) bundles->InitSceneReStart();
    bHaveError = false;
    fProgress = 0;
    nSumDownloadUpdateCount = 0;
    nDownloadUpdateCount = 0;
    nDownloadedSize = 0;
    nSumDownloadedSize = 0;
    reportSizes();

    GameConfig* config = GameConfig::Instance();
    if (config && !config->orUseAssetBundle) {
        // Development: the built-in version file stands in for the remote one.
        std::string error;
        std::shared_ptr<CSharpVersionConfig> local;
        if (auto text = engine::BuiltinResources::loadText("CSharpVersionConfig")) local = CSharpVersionConfig::Parse(*text, &error);
        if (!local) {
            engine::Log::error("InitSceneHotUpdateManager: the built-in CSharpVersionConfig cannot be read: " + error);
            local = std::make_shared<CSharpVersionConfig>();
        }
        GameBootConfig::Instance().mCSharpVersionConfig = local;
        LoadCSharpVersionFinishInit();
    } else {
        // 3, 4. The two requests go out now, not after the frame: the wait costs no round trip.
        // The wait ends when the version file is in (already, when the boot sent it early): the
        // script's call returns first, and the generation goes on in this frame's transfer time
        // instead of sleeping to the next frame.
        sendFirstRequests();
        const engine::NextFrameOrDone versionOrNextFrame{mVersionRequest, true};
        co_await versionOrNextFrame;
        if (stale(generation)) co_return;
        reportProgress(fProgress);
        co_await CheckCSharpVersionConfig(generation);
    }

    if (stale(generation) || bHaveError) co_return;
    if (AssetBundleManager* bundles = AssetBundleManager::Instance()) bundles->SetInitSceneResUpdateFinish();
    if (!config || config->orUseAssetBundle) {
        RememberGoodManifest(generation);
        RememberGoodSerials();
    }
    fProgress = 1;
    if (mCallbacks.OnLoadAllBundleFinish) mCallbacks.OnLoadAllBundleFinish();
    if (stale(generation)) co_return;
    reportProgress(1);
}

namespace {
// Frames after a finished update before old content is removed: the game has started by then.
constexpr int kEvictionDelayFrames = 90;
constexpr int64_t kDefaultCacheMaxBytes = int64_t(512) << 20;
}  // namespace

void InitSceneHotUpdateManager::RememberGoodManifest(int32_t generation) {
    engine::Preferences* prefs = engine::Preferences::current();
    auto current = AssetBundleConfig::Instance().mAssetBundleHotUpdateConfig;
    if (!prefs || !current || !HostPlatform::Instance().downloadCacheInUse()) return;
    std::vector<std::string> named, previous;
    CacheEviction::addNames(*current, named);
    CacheEviction::addPackagedNames(named);
    // The release before this one stays as long as the bound allows (a way back, and the bases
    // of the next release's patches if this one is skipped).
    if (auto text = prefs->getString(CacheEviction::kLastGoodManifestKey); !text.empty())
        if (auto lastGood = AssetBundleHotUpdateConfig::Parse(text)) CacheEviction::addNames(*lastGood, previous);
    prefs->setString(CacheEviction::kLastGoodManifestKey, prefs->getString(AssetBundleConfig::mStoredManifestKey));
    prefs->save();
    std::set<std::string> keep(named.begin(), named.end());
    std::erase_if(previous, [&](const std::string& n) { return keep.count(n) > 0; });
    startRoutine(EvictOldContent(generation, std::move(keep), std::move(previous)));
}

engine::Routine InitSceneHotUpdateManager::EvictOldContent(int32_t generation, std::set<std::string> keep,
                                                           std::vector<std::string> spare) {
    HostPlatform& platform = HostPlatform::Instance();
    // A quiet moment: some frames on, and no download running (a script's own included).
    for (int frame = 0; frame < kEvictionDelayFrames || platform.web().runningCount() > 0; ++frame) {
        co_await engine::NextFrame{};
        if (stale(generation) || frame > 10 * kEvictionDelayFrames) co_return;
    }
    const int64_t maxBytes = AppSettings::Instance().getInteger("downloadCacheMaxBytes", 0, INT64_MAX, kDefaultCacheMaxBytes);
    engine::DownloadCache* cache = platform.downloadCacheInUse();
    if (!cache) co_return;
    platform.eviction().start(cache->folder(), std::move(keep), std::move(spare), maxBytes);
    while (platform.eviction().running()) co_await engine::NextFrame{};
    platform.eviction().logResult(maxBytes);
}

bool InitSceneHotUpdateManager::failed(const engine::WebRequest& request, const std::string& url) {
    if (request.success()) return false;
    fail(WebDownloadSizeHelper::NetErrorText(request.responseCode(), url, request.error()));
    return true;
}

namespace {
// A request sent when the generation started, if it still asks for `url`; else a new one.
std::shared_ptr<engine::WebRequest> takeOrSend(std::shared_ptr<engine::WebRequest>& sent, const std::string& url) {
    auto request = std::exchange(sent, nullptr);
    if (request && request->url() == url) return request;
    if (request) request->abort();
    return engine::WebRequest::get(url)->send();
}

std::string manifestUrl() { return JoinUrl(GameBootConfig::Instance().ResUrlRoot, GameBootConfig::mHotUpdateConfigFileName); }

// The public key the version file and manifest must be signed with; empty: no signatures.
std::string contentKey() { return AppSettings::Instance().get("contentPublicKey"); }
constexpr const char* kSignatureEnding = ".sig";

bool isNetworkUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// With a content key: the release serials of the version file and manifest last installed
// whole (read only from files whose signatures held), below which a signed file is refused.
constexpr const char* kLastGoodVersionSerialKey = "CSharpVersionConfig.lastgood.serial";
constexpr const char* kLastGoodManifestSerialKey = "HotUpdateConfig.lastgood.serial";

int64_t lastGoodSerial(const char* key) {
    engine::Preferences* prefs = engine::Preferences::current();
    const std::string text = prefs ? prefs->getString(key) : std::string();
    char* end = nullptr;
    const long long v = text.empty() ? -1 : std::strtoll(text.c_str(), &end, 10);
    return text.empty() || *end || v < 0 ? -1 : v;
}

// Why a signed file of release `serial` must not replace release `lastGood`; empty: it may.
// A signature says who made a file, not that it is the newest: without this, whoever controls
// the server could serve an old signed release (with its old faults) again.
std::string rollbackReason(int64_t serial, int64_t lastGood) {
    if (lastGood < 0 || serial >= lastGood) return {};
    if (serial < 0) return "it carries no release serial, and release " + std::to_string(lastGood) + " is installed";
    return "it is release " + std::to_string(serial) + ", older than release " + std::to_string(lastGood) +
           " installed last";
}

// The first generation takes the requests the boot sent on the first frame, when they are
// this recent; older ones are asked again.
constexpr int64_t kEarlyRequestMaxFrames = 150;

// The earlier version a delta patch of `item` starts from, when the app holds it: packaged, or
// in the download cache under its own URL. Empty otherwise.
std::string patchBase(const engine::DownloadCache& cache, const AssetBundleHotUpdateItem& item) {
    if (!item.mPatch) return {};
    const std::string name = item.bundleName + "_" + item.mPatch->mBaseHash;
    const GameBootConfig& boot = GameBootConfig::Instance();
    if (StreamingAssetsBundlePathDir::orExistFile(name)) return JoinUrl(boot.LocalStreamingAssetsBundlePathRoot, name);
    return cache.cachedPath(JoinUrl(boot.ResUrlRoot, name), item.mPatch->mBaseHash);
}

// The download of an entry: its patch when the base is at hand, else the whole file.
std::shared_ptr<engine::CacheDownload> fetchEntry(engine::DownloadCache& cache, const AssetBundleHotUpdateItem& item,
                                                  bool openBundle) {
    if (std::string base = patchBase(cache, item); !base.empty())
        return cache.fetchPatched(item.GetUrl(), item.mHash, {item.GetPatchUrl(), item.mPatch->mHash, std::move(base)},
                                  openBundle);
    return cache.fetch(item.GetUrl(), item.mHash, openBundle);
}

// What fetchEntry is expected to fetch for `item` (-1: the manifest does not say).
int64_t expectedBytes(const engine::DownloadCache& cache, const AssetBundleHotUpdateItem& item) {
    if (!patchBase(cache, item).empty()) return item.mPatch->nSize;
    if (item.nSize < 0) return -1;
    return std::max<int64_t>(0, item.nSize - cache.resumableBytes(item.GetUrl(), item.mHash));
}
}  // namespace

void InitSceneHotUpdateManager::RememberGoodSerials() {
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs || contentKey().empty()) return;  // only serials of files whose signatures held
    auto version = GameBootConfig::Instance().mCSharpVersionConfig;
    auto manifest = AssetBundleConfig::Instance().mAssetBundleHotUpdateConfig;
    bool changed = false;
    auto remember = [&](const char* key, int64_t serial) {
        if (serial < 0 || serial <= lastGoodSerial(key)) return;
        prefs->setString(key, std::to_string(serial));
        changed = true;
    };
    if (version) remember(kLastGoodVersionSerialKey, version->nReleaseSerial);
    if (manifest) remember(kLastGoodManifestSerialKey, manifest->nReleaseSerial);
    if (changed) prefs->save();
}

void InitSceneHotUpdateManager::sendFirstRequests() {
    // The manifest goes out beside the version file; it is used only if the version check lets
    // the update go on, and dropped otherwise.
    HostPlatform& platform = HostPlatform::Instance();
    const std::string versionUrl = GameBootConfig::Instance().CSharpVersionWebUrl;
    const std::string configUrl = manifestUrl();
    mVersionRequest = platform.takeEarlyRequest(versionUrl, kEarlyRequestMaxFrames);
    mManifestRequest = platform.takeEarlyRequest(configUrl, kEarlyRequestMaxFrames);
    platform.dropEarlyRequests();
    if (!mVersionRequest) mVersionRequest = engine::WebRequest::get(versionUrl)->send();
    if (!mManifestRequest) mManifestRequest = engine::WebRequest::get(configUrl)->send();
    if (contentKey().empty()) return;
    mVersionSignature = platform.takeEarlyRequest(versionUrl + kSignatureEnding, kEarlyRequestMaxFrames);
    mManifestSignature = platform.takeEarlyRequest(configUrl + kSignatureEnding, kEarlyRequestMaxFrames);
    if (!mVersionSignature) mVersionSignature = engine::WebRequest::get(versionUrl + kSignatureEnding)->send();
    if (!mManifestSignature) mManifestSignature = engine::WebRequest::get(configUrl + kSignatureEnding)->send();
}

engine::Routine InitSceneHotUpdateManager::CheckSignature(int32_t generation, std::shared_ptr<engine::WebRequest>& sent,
                                                          std::string url, std::string what, const std::string* text) {
    const std::string key = contentKey();
    if (key.empty()) co_return;
    auto signature = takeOrSend(sent, url + kSignatureEnding);
    co_await signature;
    if (stale(generation)) co_return;
    std::string why;
    if (!signature->success())
        why = "it carries no signature (" + url + kSignatureEnding + ": " + signature->error() + ")";
    else if (!engine::Ed25519::verify(key, *text, signature->text(), &why))
        why = "its signature is refused: " + why;
    if (!why.empty()) fail(what + " is refused: " + why + " | " + url);
}

void InitSceneHotUpdateManager::SendEarlyRequests(engine::Component& runner) {
    GameConfig* config = GameConfig::Instance();
    if (config && !config->orUseAssetBundle) return;
    HostPlatform& platform = HostPlatform::Instance();
    if (!platform.isOpen()) return;
    const std::string versionUrl = GameBootConfig::Instance().CSharpVersionWebUrl, configUrl = manifestUrl();
    std::shared_ptr<engine::WebRequest> early[4];
    const std::string urls[4] = {versionUrl, configUrl, versionUrl + kSignatureEnding, configUrl + kSignatureEnding};
    const int sent = contentKey().empty() ? 2 : 4;
    for (int i = 0; i < sent; ++i) {
        early[i] = engine::WebRequest::get(urls[i])->send();
        platform.keepEarlyRequest(early[i]);
    }
    // Over HTTP/1.1 each parallel download needs a connection of its own: header-only asks for
    // the version file open the rest now, so their handshakes overlap the manifest's round trip
    // instead of following it (one round trip less before the bundles flow, on a phone's
    // network). Over HTTP/2 they are a few small streams on the one connection.
    if (isNetworkUrl(versionUrl))
        for (size_t i = sent; i < platform.web().queuedTransferLimit(); ++i) engine::WebRequest::head(versionUrl)->send();
    runner.startRoutine(FetchEarlyBundles(early[0], early[1], early[2], early[3]));
}

engine::Routine InitSceneHotUpdateManager::FetchEarlyBundles(std::shared_ptr<engine::WebRequest> version,
                                                             std::shared_ptr<engine::WebRequest> manifest,
                                                             std::shared_ptr<engine::WebRequest> versionSignature,
                                                             std::shared_ptr<engine::WebRequest> manifestSignature) {
    // Only what the walk would do anyway, found silently: it logs and reports its own checks.
    co_await version;
    co_await manifest;
    HostPlatform& platform = HostPlatform::Instance();
    if (platform.earlyRequestsClaimed() || !version->success() || !manifest->success()) co_return;
    if (const std::string key = contentKey(); !key.empty()) {
        if (!versionSignature || !manifestSignature) co_return;
        co_await versionSignature;
        co_await manifestSignature;
        if (platform.earlyRequestsClaimed() || !versionSignature->success() || !manifestSignature->success() ||
            !engine::Ed25519::verify(key, version->text(), versionSignature->text()) ||
            !engine::Ed25519::verify(key, manifest->text(), manifestSignature->text()))
            co_return;
    }
    auto config = CSharpVersionConfig::Parse(version->text());
    if (!config || HotUpdateRules::CheckVersionNeedUpdate(AppSettings::Instance().appVersion, config->versionList).needUpdate)
        co_return;
    auto parsed = AssetBundleHotUpdateConfig::Parse(manifest->text());
    engine::DownloadCache* cache = platform.downloadCacheInUse();
    if (!parsed || !cache) co_return;
    if (!contentKey().empty() && (!rollbackReason(config->nReleaseSerial, lastGoodSerial(kLastGoodVersionSerialKey)).empty() ||
                                  !rollbackReason(parsed->nReleaseSerial, lastGoodSerial(kLastGoodManifestSerialKey)).empty()))
        co_return;
    for (const auto& [name, item] : parsed->mInitSceneWebItemDic)
        if (item && !item->IsVersionCached()) platform.keepEarlyDownload(fetchEntry(*cache, *item, false));
}

engine::Routine InitSceneHotUpdateManager::CheckCSharpVersionConfig(int32_t generation) {
    const std::string url = GameBootConfig::Instance().CSharpVersionWebUrl;
    auto request = takeOrSend(mVersionRequest, url);
    co_await request;
    if (stale(generation)) co_return;
    auto dropManifest = [this] {
        for (auto* r : {&mManifestRequest, &mManifestSignature, &mVersionSignature})
            if (auto m = std::exchange(*r, nullptr)) m->abort();
    };
    if (failed(*request, url)) co_return dropManifest();
    co_await CheckSignature(generation, mVersionSignature, url, "CSharpVersionConfig.json", &request->text());
    if (stale(generation)) co_return;
    if (bHaveError) co_return dropManifest();  // the current content stays
    engine::Log::info("CSharpVersionConfig: " + request->text());
    std::string error;
    auto config = CSharpVersionConfig::Parse(request->text(), &error);
    if (!config) {
        dropManifest();
        fail("CSharpVersionConfig.json is not a valid version file: " + error + " | " + url);
        co_return;
    }
    if (!contentKey().empty())
        if (const std::string why = rollbackReason(config->nReleaseSerial, lastGoodSerial(kLastGoodVersionSerialKey)); !why.empty()) {
            dropManifest();
            fail("CSharpVersionConfig.json is refused: " + why + " | " + url);
            co_return;
        }
    if (!CheckVersionNeedUpdate(*config)) {
        GameBootConfig::Instance().mCSharpVersionConfig = config;
        LoadCSharpVersionFinishInit();
        fProgress = 0.1f;
        reportProgress(0.1f);
        if (stale(generation)) co_return;
        co_await CheckHotUpdateConfig(generation);
    } else {
        dropManifest();
        if (mCallbacks.OnCSharpVersionUpdate) mCallbacks.OnCSharpVersionUpdate();
        if (!stale(generation)) bHaveError = true;
    }
}

bool InitSceneHotUpdateManager::CheckVersionNeedUpdate(const CSharpVersionConfig& mWebConfig) {
    const std::string& appVersion = AppSettings::Instance().appVersion;
    auto decision = HotUpdateRules::CheckVersionNeedUpdate(appVersion, mWebConfig.versionList);
    for (const auto& note : decision.notes) engine::Log::warning(note);
    if (decision.needUpdate) engine::Log::info("CheckVersionNeedUpdate: app version " + appVersion + " must be updated");
    return decision.needUpdate;
}

void InitSceneHotUpdateManager::LoadCSharpVersionFinishInit() { LogShowSecret::LoadLogManager(); }

engine::Routine InitSceneHotUpdateManager::CheckHotUpdateConfig(int32_t generation) {
    // 1, 2.
    const std::string url = manifestUrl();
    auto request = takeOrSend(mManifestRequest, url);
    co_await request;
    if (stale(generation)) co_return;
    if (failed(*request, url)) co_return;
    co_await CheckSignature(generation, mManifestSignature, url, "AssetBundleHotUpdateConfig.json", &request->text());
    if (stale(generation) || bHaveError) co_return;  // not stored, not used
    if (!contentKey().empty())
        if (auto signedManifest = AssetBundleHotUpdateConfig::Parse(request->text()))
            if (const std::string why = rollbackReason(signedManifest->nReleaseSerial, lastGoodSerial(kLastGoodManifestSerialKey));
                !why.empty()) {
                fail("AssetBundleHotUpdateConfig.json is refused: " + why + " | " + url);
                co_return;
            }

    // Only a manifest that parses is stored (unchanged) and used.
    std::string error;
    auto manifest = AssetBundleConfig::Instance().AcceptDownloadedManifest(request->text(), &error);
    if (!manifest) {
        fail("AssetBundleHotUpdateConfig.json is not a valid manifest: " + error + " | " + url);
        co_return;
    }

    // The bundles to download, in the manifest's order. Entries are held here, so a later
    // manifest replacing this one does not pull them away mid-walk.
    std::vector<std::shared_ptr<AssetBundleHotUpdateItem>> entries, downloads;
    std::vector<std::string> urls;
    nSumDownloadUpdateCount = 0;
    nDownloadUpdateCount = 0;
    for (const auto& [name, item] : manifest->mInitSceneWebItemDic) {
        if (!item) continue;
        entries.push_back(item);
        // A bundle the boot fetched ahead counts as a download even when it has landed.
        if (!item->IsVersionCached() || HostPlatform::Instance().hasEarlyDownload(item->GetUrl(), item->mHash)) {
            ++nSumDownloadUpdateCount;
            urls.push_back(item->GetUrl());
            downloads.push_back(item);
        }
    }

    // The downloads go out first, so the size questions (when the manifest does not carry the
    // sizes) never hold up the first bundle; the size query runs beside them.
    queueDownloads(downloads);
    InitRequestDownloadInfo(std::move(urls), nCheckUpdateCount, &downloads);

    // The first bundle is counted once the sizes are known, so a progress bar has its total
    // before any bundle is done. The transfers run on meanwhile; a size query that takes longer
    // than the bound (or fails) holds nothing up.
    if (!downloads.empty()) co_await WaitForSizes(generation);
    for (const auto& item : entries) {
        if (bHaveError || stale(generation)) break;
        co_await DownLoadSingleBundle(item, generation);
    }
    if (!stale(generation)) settleQueuedDownloads();
}

// The bundles are still taken one at a time, in order, with every report and every hand-over
// in their own turn; only their transfers run ahead: all are queued at once, and the cache
// fetches them on a bounded number of connections while earlier ones are written, checked and
// opened. So a bundle whose turn comes finds its download done or under way.
void InitSceneHotUpdateManager::queueDownloads(const std::vector<std::shared_ptr<AssetBundleHotUpdateItem>>& downloads) {
    settleQueuedDownloads();
    engine::DownloadCache* cache = HostPlatform::Instance().downloadCacheInUse();
    if (!cache) return;  // each turn reports it
    for (const auto& item : downloads) {
        const std::string url = item->GetUrl();
        const std::string hash = engine::toLowerAscii(item->mHash);
        // Still transferring from a walk that stopped: taken over, not asked for again.
        auto ahead = std::find_if(mFetchedAhead.begin(), mFetchedAhead.end(), [&](const auto& op) {
            return !op->isDone() && op->url() == url && op->hash() == hash;
        });
        std::shared_ptr<engine::CacheDownload> op;
        if (ahead != mFetchedAhead.end()) {
            op = std::move(*ahead);
            mFetchedAhead.erase(ahead);
        } else {
            op = HostPlatform::Instance().takeEarlyDownload(url, hash);  // started by the boot
        }
        mExpectedBytes[item.get()] = expectedBytes(*cache, *item);
        if (op && (!op->isDone() || op->success())) op->setOpenBundle(true);  // one that landed is opened now
        if (!op || (op->isDone() && !op->success())) op = fetchEntry(*cache, *item, true);
        mQueuedDownloads[item.get()] = std::move(op);
    }
    HostPlatform::Instance().dropEarlyDownloads();
}

void InitSceneHotUpdateManager::settleQueuedDownloads() {
    mExpectedBytes.clear();
    std::erase_if(mFetchedAhead, [](const auto& op) { return op->isDone(); });
    auto queued = std::exchange(mQueuedDownloads, {});
    for (auto& [item, op] : queued) {
        if (op->isDone()) continue;
        if (op->transferStarted()) {
            op->setOpenBundle(false);
            mFetchedAhead.push_back(std::move(op));
        } else {
            op->abort();
        }
    }
}

void InitSceneHotUpdateManager::dropQueuedDownloads() {
    auto queued = std::exchange(mQueuedDownloads, {});
    for (auto& [item, op] : queued) op->abort();
    for (auto& op : std::exchange(mFetchedAhead, {})) op->abort();
    for (auto* r : {&mVersionRequest, &mManifestRequest, &mVersionSignature, &mManifestSignature})
        if (auto request = std::exchange(*r, nullptr)) request->abort();
}

namespace {
// A routine's end as an operation, for waits that also end at a frame count.
struct RoutineEnd : engine::AsyncOperation {
    explicit RoutineEnd(engine::RoutineHandle h) : routine(std::move(h)) {}
    bool isDone() const override { return !routine || routine->finished(); }
    engine::RoutineHandle routine;
};
}  // namespace

engine::Routine InitSceneHotUpdateManager::WaitForSizes(int32_t generation) {
    constexpr int kMaxFrames = 30;
    const engine::NextFrameOrDone sizesOrNextFrame{std::make_shared<RoutineEnd>(mSizeQuery)};
    for (int frame = 0; frame < kMaxFrames && !sizesOrNextFrame.operation->isDone() && !stale(generation); ++frame)
        co_await sizesOrNextFrame;
}

void InitSceneHotUpdateManager::InitRequestDownloadInfo(std::vector<std::string> urls, int32_t generation,
                                                        const std::vector<std::shared_ptr<AssetBundleHotUpdateItem>>* items) {
    mSizeQuery.reset();
    if (generation != nCheckUpdateCount) return;
    if (nSumDownloadUpdateCount == 0) {
        if (mCallbacks.OnUpdateDownloadSizeInfo) mCallbacks.OnUpdateDownloadSizeInfo(0, 0, 0, 0);
        return;
    }
    // A manifest that carries every size answers the query itself, with what each download is
    // to fetch (a patch, or the rest of a cut-off file): no question to the server.
    auto expected = [this](const auto& item) {
        auto it = mExpectedBytes.find(item.get());
        return it == mExpectedBytes.end() ? int64_t(-1) : it->second;
    };
    if (items && !items->empty() &&
        std::all_of(items->begin(), items->end(), [&](const auto& item) { return expected(item) >= 0; })) {
        int64_t total = 0;
        for (const auto& item : *items) total += expected(item);
        nSumDownloadedSize = total;
        reportSizes();
        return;
    }
    engine::Ref<InitSceneHotUpdateManager> self(this);
    mSizeQuery = startRoutine(WebDownloadSizeHelper::GetAllUrlDownloadSizeByIEnumerator(
        std::move(urls), [self, generation](bool bError, int64_t nSumSize) {
            InitSceneHotUpdateManager* m = self.get();
            if (!m || generation != m->nCheckUpdateCount || bError) return;
            m->nSumDownloadedSize = nSumSize;
            m->reportSizes();
        }));
}

float InitSceneHotUpdateManager::GetCurrentLoadBundleProgress(const engine::CacheDownload& request) const {
    return HotUpdateRules::BundleProgress(request.progress(), nDownloadUpdateCount, nSumDownloadUpdateCount);
}

engine::Routine InitSceneHotUpdateManager::DownLoadSingleBundle(std::shared_ptr<AssetBundleHotUpdateItem> entry,
                                                                int32_t generation) {
    // 1, 2.
    const std::string url = entry->GetUrl();
    engine::DownloadCache* cache = HostPlatform::Instance().downloadCacheInUse();
    if (!cache) {
        fail(WebDownloadSizeHelper::NetErrorText(0, url, "no download cache is open"));
        co_return;
    }
    std::shared_ptr<engine::CacheDownload> request;
    bool cached = false, fromQueue = false;
    if (auto queued = mQueuedDownloads.find(entry.get()); queued != mQueuedDownloads.end()) {
        // Queued before the walk, when it was not cached: it counts as a download even if it
        // has finished by now. It stays listed until its turn ends, so a retry that starts
        // meanwhile lets it finish into the cache instead of dropping it.
        request = queued->second;
        fromQueue = true;
    } else {
        cached = entry->IsVersionCached();
        request = cache->fetch(url, entry->mHash, true);
    }
    const int64_t start = nDownloadedSize;

    // Each frame, or at once when the download ends in the transfer time between frames.
    const engine::NextFrameOrDone nextReport{request};
    while (!request->isDone()) {
        if (stale(generation)) {
            // A queued one was settled by the newer generation (which may have taken it over).
            if (!fromQueue) request->abort();
            co_return;
        }
        if (!cached) {
            nDownloadedSize = start + request->downloadedBytes();
            fProgress = GetCurrentLoadBundleProgress(*request);
            reportProgress(fProgress);
            reportSizes();
        }
        co_await nextReport;
    }
    if (stale(generation)) co_return;
    mQueuedDownloads.erase(entry.get());

    if (request->success()) {
        if (!cached) {
            nDownloadedSize = start + request->downloadedBytes();
            fProgress = GetCurrentLoadBundleProgress(*request);
            ++nDownloadUpdateCount;
            reportProgress(fProgress);
            reportSizes();
        }
        AssetBundleManager* bundles = AssetBundleManager::Instance();
        if (bundles && bundles->ContainsBundle(entry->bundleName)) {
            engine::Log::info("WWW Cache No Load Bundle :" + entry->bundleName);
            // The one already open stays in use; the second copy is closed, not leaked.
            if (auto second = request->bundle(); second && second != bundles->GetBundle(entry->bundleName))
                second->unload(false);
        } else if (bundles) {
            bundles->SaveBundleToDic(entry->bundleName, request->bundle());
        }
    } else {
        // The walk stops here. Downloads behind this one that are already transferring finish
        // into the cache (a retry then finds them there); the rest are not asked for.
        settleQueuedDownloads();
        fail(WebDownloadSizeHelper::NetErrorText(request->responseCode(), url, request->error()));
    }
    // The request goes with this frame.
}

void InitSceneHotUpdateManager::RemoveLuaEvent() {
    mCallbacks = InitSceneCallbacks{};
    mLua.reset();
}
