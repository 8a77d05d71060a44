// The hot-update manager on content from the real build, read over file:// from the desktop
// content root: reports, caching decisions, bad input and retries.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/io/DownloadCache.h"
#include "engine/io/Preferences.h"
#include "engine/io/Sha256.h"
#include "engine/io/WebRequestSystem.h"
#include "host/assets/AssetBundleManager.h"
#include "host/base/AppSettings.h"
#include "host/boot/AssetBundleConfig.h"
#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/CacheEviction.h"
#include "host/boot/CSharpVersionConfig.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/launch/InitSceneHotUpdateManager.h"
#include "host/script/InitSceneLuaEnv.h"
#include "luabind/Luabind.h"
#include "tests/boot/BootFixture.h"
#include "tests/support/LocalServer.h"
#include "host/boot/HostPlatform.h"

namespace fs = std::filesystem;

namespace {

// The temporary stream truncates the old file and is closed before the function returns, so an
// update started next reads the whole new text. Binary mode keeps the bytes as given, which
// matters where sizes and hashes are compared.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Compares whole strings, so a report must match to the last character; use hasPrefix where the
// tail varies, such as an error text.
size_t count(const std::vector<std::string>& v, const std::string& s) { return std::count(v.begin(), v.end(), s); }

// rfind with start position 0 can match only at the front, which makes it a starts-with test that
// does not scan the rest of the string.
bool hasPrefix(const std::vector<std::string>& v, const std::string& prefix) {
    return std::any_of(v.begin(), v.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
}

// Progress reports strictly between the version check's 0.1 and the end's 1.
size_t midProgress(const std::vector<std::string>& v) {
    // Works on the printed text with four decimals, so a value that rounds to 0.1000 counts as the
    // version check's report and not as download progress.
    return std::count_if(v.begin(), v.end(), [](const std::string& e) {
        return e.rfind("progress ", 0) == 0 && e != "progress 0.0000" && e != "progress 0.1000" && e != "progress 1.0000";
    });
}

}  // namespace

using HotUpdateTest = BootFixture;

// Runs the update twice on one manager. The first run has to fetch lua and common and report sizes
// that agree with the files on disk; the second finds both in the cache, so it must reach "finish"
// with nothing counted and no progress between 0.1 and 1.
TEST_F(HotUpdateTest, FirstUpdateDownloadsTheUncachedBundlesAndTheSecondNothing) {
    boot();
    auto* m = makeManager();
    runUpdate(m);
    ASSERT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
    EXPECT_EQ(events.front(), "size 0/0 0/0");
    EXPECT_EQ(events.back(), "progress 1.0000");
    // initscene is left out although it is in the map too: the update is expected to fetch two
    // bundles, and this sum has to match those two.
    const int64_t total = fs::file_size(releaseFile("lua")) + fs::file_size(releaseFile("common"));
    EXPECT_EQ(m->nSumDownloadUpdateCount, 2);
    EXPECT_EQ(m->nDownloadUpdateCount, 2);
    EXPECT_EQ(m->nSumDownloadedSize, total);  // the size query's sum of Content-Length
    EXPECT_EQ(m->nDownloadedSize, total);
    // The order inside a size report is bytes done/bytes in total, then bundles done/bundles in
    // total; here both pairs have met.
    EXPECT_TRUE(hasPrefix(events, "size " + std::to_string(total) + "/" + std::to_string(total) + " 2/2"));
    EXPECT_GT(midProgress(events), 0u);

    // The manifest is stored exactly as received, and every bundle of the map is open.
    const std::string manifest = testsupport::TempDir::read(data("AAALocalWebTest/Android/12/AssetBundleHotUpdateConfig.json"));
    EXPECT_EQ(engine::Preferences::current()->getString("HotUpdateConfig.json.db"), manifest);
    ASSERT_NE(AssetBundleConfig::Instance().mAssetBundleHotUpdateConfig, nullptr);
    auto* bundles = AssetBundleManager::Instance();
    EXPECT_TRUE(bundles->ContainsBundle("initscene") && bundles->ContainsBundle("lua") && bundles->ContainsBundle("common"));
    EXPECT_TRUE(bundles->orInitSceneResUpdateFinish());

    // Only the record is emptied. The manager, the download cache and the open bundles carry over,
    // and that is what the second run is about.
    events.clear();
    runUpdate(m);
    ASSERT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
    EXPECT_EQ(m->nSumDownloadUpdateCount, 0);
    EXPECT_EQ(count(events, "size 0/0 0/0"), 2u);  // at the start and from the empty size query
    EXPECT_EQ(midProgress(events), 0u);
    EXPECT_TRUE(bundles->ContainsBundle("lua") && bundles->ContainsBundle("common"));  // loaded from the cache
}

// The generation does not sleep to the next frame for its version file: the call that starts
// it returns first (nothing reported from inside it but the reset), and what is already in
// goes on in that frame's transfer time, cached bundles and all.
TEST_F(HotUpdateTest, AGenerationGoesOnInTheTransferTimeOfTheFrameThatStartedIt) {
    boot();
    auto* m = makeManager();
    runUpdate(m);  // everything cached from here on
    ASSERT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
    events.clear();
    m->startRoutine(m->CheckUpdate());
    EXPECT_EQ(events, std::vector<std::string>{"size 0/0 0/0"});
    const int64_t frame = world_->time().frameCount;
    for (int i = 0; i < 100 && !ended(); ++i)
        world_->runTransferTime(std::chrono::steady_clock::now() + std::chrono::seconds(10));
    EXPECT_EQ(world_->time().frameCount, frame);
    EXPECT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
    EXPECT_EQ(events[1], "progress 0.0000");
    EXPECT_EQ(events.back(), "progress 1.0000");
}

// Each row damages or removes one file of otherwise good content and expects the run to end in a
// single error, without "finish" and without a stored manifest.
TEST_F(HotUpdateTest, BadRemoteFilesStopTheGenerationWithAClearError) {
    struct Case {
        const char* what;
        std::string file;      // relative to the data folder
        const char* contents;  // nullptr: the file is removed
        const char* errorPrefix;
    };
    // Holds the manifest and the bundles of the release, while the version file lies outside it
    // under Resources; the rows therefore name paths from the data folder.
    const std::string release = "AAALocalWebTest/Android/12/";
    const std::vector<Case> cases = {
        {"version file not JSON", "Resources/CSharpVersionConfig.json", "{\"versionList\": [", "error CSharpVersionConfig.json is not a valid version file: "},
        {"version file wrong type", "Resources/CSharpVersionConfig.json", R"({"versionList": "12"})", "error CSharpVersionConfig.json is not a valid version file: "},
        {"version file missing", "Resources/CSharpVersionConfig.json", nullptr, "error www Load Error:0 | file://"},
        {"manifest not JSON", release + "AssetBundleHotUpdateConfig.json", "{\"nCSharpVersion\": 12", "error AssetBundleHotUpdateConfig.json is not a valid manifest: "},
        {"manifest name leaves its folder", release + "AssetBundleHotUpdateConfig.json",
         R"({"nCSharpVersion": "12", "mInitSceneWebItemDic": {"lua": {"bundleName": "lua", "mHash": "00000000000000000000000000000001", "bundleNameWithHash": "../lua_00000000000000000000000000000001"}}})",
         "error AssetBundleHotUpdateConfig.json is not a valid manifest: "},
        {"manifest missing", release + "AssetBundleHotUpdateConfig.json", nullptr, "error www Load Error:0 | file://"},
    };
    // One manager serves all rows, so each row also shows that a run can start after the failed
    // run before it.
    boot();
    auto* m = makeManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buildContent();  // every row starts from good content
        // Removes a manifest that may be stored already, so the hasKey check at the end of the row
        // speaks of this run alone.
        engine::Preferences::current()->deleteKey("HotUpdateConfig.json.db");
        engine::Preferences::current()->save();
        if (c.contents) writeFile(data(c.file), c.contents);
        else fs::remove(data(c.file));
        events.clear();
        runUpdate(m);
        EXPECT_TRUE(m->bHaveError);
        EXPECT_EQ(count(events, "finish"), 0u);
        // Counting by the "error " prefix catches a second report with a different text, which a
        // search for the expected message would miss.
        auto errors = std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("error ", 0) == 0; });
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(hasPrefix(events, c.errorPrefix)) << testing::PrintToString(events);
        EXPECT_FALSE(engine::Preferences::current()->hasKey("HotUpdateConfig.json.db"));  // nothing bad stored
    }
}

// Follows the version rule through the whole update. App 12 against 10 and 11 goes on to "finish";
// against 13 and 14 it is older than both and ends in "update". An empty list ends in "update"
// too, and so does a list in which no entry is a decimal integer, as "x13" and "12.0" are.
TEST_F(HotUpdateTest, AnAppOlderThanEveryListedVersionIsToldToUpdate) {
    struct Case {
        const char* appVersion;
        std::vector<std::string> versionList;
        const char* end;
    };
    const Case cases[] = {{"12", {"10", "11"}, "finish"}, {"12", {"13", "14"}, "update"}, {"12", {}, "update"},
                          {"12", {"x13", "12.0"}, "update"}};
    boot();
    auto* m = makeManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.versionList));
        // Written through the config type, so the file is well formed and the rows differ in the
        // list alone, not in whether it parses.
        CSharpVersionConfig v;
        v.versionList = c.versionList;
        writeFile(data("Resources/CSharpVersionConfig.json"), v.ToJson());
        engine::Log::setEnabled(true);  // an accepted version file switched it off (no test user)
        events.clear();
        runUpdate(m);
        EXPECT_EQ(count(events, c.end), 1u) << testing::PrintToString(events);
        // Being told to update also sets the error flag, so a caller cannot tell this end from a
        // failed request by bHaveError alone.
        EXPECT_EQ(m->bHaveError, std::string(c.end) == "update");
    }
    // The skipped entries come in the last row, so this relies on the log having been switched on
    // again after the accepted first row.
    EXPECT_TRUE(log_->containsSubstring("is not a decimal integer, skipped"));
}

// Starts with a failed run, then repairs the server file and starts two more. It covers three
// rules: a finished bundle stays cached across a failure, a newer generation silences the older
// one, and a retry counts only what is still to be fetched.
TEST_F(HotUpdateTest, ARetryDropsTheOlderGenerationAndSkipsWhatFinished) {
    boot();
    auto* m = makeManager();
    // A corrupt bundle on the server: its hash does not match, so it is a failed download.
    const std::string common = releaseFile("common");
    // Must be read before the overwrite below, since the same bytes are put back for the retries
    // and have to match the manifest's hash again.
    const std::string good = testsupport::TempDir::read(common);
    writeFile(common, "not the bundle the manifest describes");
    runUpdate(m);
    ASSERT_TRUE(hasPrefix(events, "error www Load Error:")) << testing::PrintToString(events);
    auto* cache = HostPlatform::Instance().downloadCacheInUse();
    auto manifest = AssetBundleConfig::Instance().mAssetBundleHotUpdateConfig;
    // Kept for the check after the retries as well. The manifest on the server does not change in
    // between, so this URL and hash still name the same cache entry.
    auto commonItem = manifest->mInitSceneWebItemDic.Find("common");
    EXPECT_FALSE(cache->isCached(commonItem->GetWebUrl(), commonItem->mHash));
    EXPECT_TRUE(manifest->mInitSceneWebItemDic.Find("lua")->IsVersionCached());

    // Two retries in a row: only the newer generation reports the end.
    writeFile(common, good);
    events.clear();
    // Both routines are started before the world is run on, so the first is still unfinished when
    // the second takes over.
    m->startRoutine(m->CheckUpdate());
    m->startRoutine(m->CheckUpdate());
    runUntil([this] { return ended(); });
    // A condition that stays false runs the world on to the limit of 60, giving the dropped
    // generation time to produce a second "finish" if it were still alive.
    runUntil([] { return false; }, 60);
    EXPECT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
    // One failed run plus two retries: the dropped generation is counted as well.
    EXPECT_EQ(m->nCheckUpdateCount, 3);
    EXPECT_EQ(m->nSumDownloadUpdateCount, 1);  // lua finished before the failure: not fetched again
    EXPECT_TRUE(cache->isCached(commonItem->GetWebUrl(), commonItem->mHash));
}

// Covers the cleanup after a failure while another download is under way: one report, no running
// request and no partial file may remain.
TEST_F(HotUpdateTest, AFailedBundleStopsTheOneFetchedBehindIt) {
    boot();
    auto* m = makeManager();
    // "lua" comes first; "common" is queued right behind it and must not outlive its failure
    // as a running transfer, a half-written file or a second report.
    writeFile(releaseFile("lua"), "not the bundle the manifest describes");
    runUpdate(m);
    // The update has already ended with its error; running on gives a late report or a leftover
    // transfer time to show.
    runUntil([] { return false; }, 30);
    auto errors = std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("error ", 0) == 0; });
    EXPECT_EQ(errors, 1) << testing::PrintToString(events);
    // A bundle that fails its hash check does not count as downloaded, and neither does the one
    // behind it.
    EXPECT_EQ(m->nDownloadUpdateCount, 0);
    // "common" may have been received and checked already (then it is kept in the cache, as a
    // good download is); either way it is not handed over, and nothing else is reported.
    EXPECT_FALSE(AssetBundleManager::Instance()->ContainsBundle("common"));
    // Checked after the extra running time, so a transfer that had merely been forgotten would
    // still be seen here if it had not ended.
    EXPECT_EQ(HostPlatform::Instance().web().runningCount(), 0u);
    for (const auto& f : fs::directory_iterator(HostPlatform::Instance().downloadCacheInUse()->folder()))
        EXPECT_NE(f.path().extension(), ".part") << f.path();
}

// Leaves two callbacks undefined in the script and expects the update to run to its end without
// them. The reports are collected in a Lua table here, not in the fixture's events.
TEST_F(HotUpdateTest, InitReadsOnlyTheFunctionsTheScriptDefines) {
    boot();
    auto* env = InitSceneLuaEnv::GetEnv();
    // The script has to run before Init, which looks up its functions in the InitScene table. They
    // are declared with a colon, so they reach the calls table through self and depend on being
    // called with InitScene as first argument.
    ASSERT_TRUE(env->DoString(R"(
        InitScene = { calls = {} }
        function InitScene:OnUpdateDownloadProgress(p) table.insert(self.calls, string.format("%.1f", p)) end
        function InitScene:OnLoadAllBundleFinish() table.insert(self.calls, "finish") end
    )", "test").ok);
    auto* m = world_->createObject("InitSceneHotUpdateManager")->addComponent<InitSceneHotUpdateManager>();
    m->Init();
    EXPECT_FALSE(m->mCallbacks.OnNetErrorFunc);
    EXPECT_FALSE(m->mCallbacks.OnUpdateDownloadSizeInfo);
    ASSERT_TRUE(m->mCallbacks.OnLoadAllBundleFinish);
    m->startRoutine(m->CheckUpdate());
    auto calls = [&] { return env->GetTable("InitScene").getTable("calls"); };
    ASSERT_TRUE(runUntil([&] {
        auto t = calls();
        // "finish" is awaited in the last place but one, because a final progress of 1.0 follows
        // it. Requiring n > 1 keeps the index at 1 or above, where Lua lists begin.
        const auto n = static_cast<lua_Integer>(t.length());
        return n > 1 && t.get<std::string>(n - 1) == std::optional<std::string>("finish");
    }));
    std::string seq;
    // Joins the calls into one string such as "0.0,0.1,...,finish,1.0", so that their order can be
    // checked and a failure prints the whole sequence. An entry that is no string shows as "?".
    for (size_t i = 1; i <= calls().length(); ++i) seq += (i > 1 ? "," : "") + calls().get<std::string>(static_cast<lua_Integer>(i)).value_or("?");
    EXPECT_EQ(seq.rfind("0.0,0.1,", 0), 0u) << seq;
    EXPECT_NE(seq.find(",finish,1.0"), std::string::npos) << seq;
}

// A restart has to close what the update opened and take back the finished state, while the bundle
// that the init scene itself runs on stays open.
TEST_F(HotUpdateTest, RestartKeepsOnlyTheInitSceneBundle) {
    boot();
    auto* m = makeManager();
    runUpdate(m);
    auto* bundles = AssetBundleManager::Instance();
    ASSERT_TRUE(bundles->ContainsBundle("lua"));
    struct Case {
        const char* name;
        bool keptAfterRestart;
    };
    const Case cases[] = {{"initscene", true}, {"lua", false}, {"common", false}};
    // Fetched before the restart, because afterwards the manager no longer has it. The check at
    // the end shows that holding this handle does not keep the bundle loaded.
    auto luaBundle = bundles->GetBundle("lua");
    bundles->InitSceneReStart();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bundles->ContainsBundle(c.name), c.keptAfterRestart);
    }
    EXPECT_FALSE(bundles->orInitSceneResUpdateFinish());
    EXPECT_TRUE(luaBundle->unloaded());
}

TEST_F(HotUpdateTest, ADownloadThatIsNotAnArchiveFailsAndIsNotCached) {
    boot();
    // A file whose hash matches its manifest entry but that is no bundle.
    const std::string junk = "this is not a zip archive";
    // Taken from the junk itself, so the hash comparison succeeds and the failure has to come from
    // opening the file as an archive.
    const std::string hash = engine::Sha256::hash128Hex(junk);
    const std::string manifestPath = data("AAALocalWebTest/Android/12/AssetBundleHotUpdateConfig.json");
    // The real manifest is extended rather than replaced, so the other bundles stay valid and junk
    // is the one bad entry.
    auto manifest = AssetBundleHotUpdateConfig::Parse(testsupport::TempDir::read(manifestPath));
    ASSERT_NE(manifest, nullptr);
    auto item = std::make_shared<AssetBundleHotUpdateItem>();
    item->bundleName = "junk";
    item->mHash = hash;
    // Bundle name, underscore, hash: the file written below must carry exactly this name to be
    // found on the server.
    item->bundleNameWithHash = "junk_" + hash;
    manifest->mInitSceneWebItemDic.Set("junk", item);
    writeFile(manifestPath, manifest->ToJson());
    writeFile(data("AAALocalWebTest/Android/12/junk_" + hash), junk);

    auto* m = makeManager();
    runUpdate(m);
    EXPECT_TRUE(hasPrefix(events, "error www Load Error:")) << testing::PrintToString(events);
    EXPECT_EQ(count(events, "finish"), 0u);
    // A matching hash is not enough to be kept; otherwise later runs would take the unusable file
    // from the cache instead of fetching it again.
    EXPECT_FALSE(HostPlatform::Instance().downloadCacheInUse()->isCached(item->GetWebUrl(), hash));
    EXPECT_FALSE(AssetBundleManager::Instance()->ContainsBundle("junk"));
}

// Bundle bodies held back by the server until the test lets them go; the size answers are not.
struct HeldBodies {
    // Guards released, which the test thread sets while server threads wait on it.
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    void release() {
        {
            // The lock ends with this block, before the notify, so a woken thread does not run
            // straight into a mutex that is still held. A second release is harmless, and it does
            // happen: the test calls it and ReleaseAtEnd calls it again.
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex);
        // The predicate makes a wait that begins after the release return at once. After 30
        // seconds the wait gives up and the body is sent anyway, so a server thread cannot hang
        // for good.
        changed.wait_for(lock, std::chrono::seconds(30), [this] { return released; });
    }
};

TEST_F(HotUpdateTest, TheSizeTotalArrivesBetweenFramesBeforeAnyBundleBody) {
    // More bundles than connections per host, so the answers cannot all come on the first ones.
    constexpr int kExtra = 12;
    std::string list = testsupport::TempDir::read(content("bundles.json"));
    std::string extra;
    for (int i = 0; i < kExtra; ++i) {
        const std::string dir = "Extra" + std::to_string(i);
        tmp_->write("content/" + dir + "/x.txt", std::string(1000 + i, 'x'));
        extra += R"(, {"name": "extra)" + std::to_string(i) + R"(", "map": "init", "sources": [{"dir": ")" + dir +
                 R"(", "prefix": "Assets/ResourceABs/)" + dir + R"(/", "files": ["*.txt"]}]})";
    }
    list.insert(list.rfind(']'), extra);
    tmp_->write("content/bundles.json", list);
    buildContent();
    boot();

    testsupport::LocalServer server;
    auto held = std::make_shared<HeldBodies>();
    struct ReleaseAtEnd {
        std::shared_ptr<HeldBodies> held;
        ~ReleaseAtEnd() { held->release(); }
    } releaseAtEnd{held};
    GameBootConfig& config = GameBootConfig::Instance();
    const std::string versionFile = config.CSharpVersionWebUrl.substr(std::string("file://").size());
    server.serve("/version.json", testsupport::TempDir::read(versionFile));
    config.CSharpVersionWebUrl = server.url("/version.json");
    config.ResUrlRoot = server.url("/12/");
    int64_t total = 0;
    for (const auto& f : fs::directory_iterator(data("AAALocalWebTest/Android/12"))) {
        const std::string name = f.path().filename().string();
        std::string body = testsupport::TempDir::read(f.path().string());
        const bool bundle = f.path().extension() != ".json";
        if (name == GameBootConfig::mHotUpdateConfigFileName) {
            // A manifest of an older build, without the sizes: the server is asked.
            auto manifest = AssetBundleHotUpdateConfig::Parse(body);
            for (auto& [n, item] : manifest->mInitSceneWebItemDic) item->nSize = -1;
            body = manifest->ToJson();
        }
        if (bundle && name.rfind("initscene_", 0) != 0) total += static_cast<int64_t>(body.size());
        server.handle("/12/" + name, [held, bundle, body](const httplib::Request& req, httplib::Response& res) {
            if (bundle && req.method == "GET") held->wait();
            res.set_content(body, "application/octet-stream");
        });
    }

    auto* m = makeManager();
    m->startRoutine(m->CheckUpdate());
    world_->runFrame();  // the update waits one frame before it asks for the version file
    const int64_t frame = world_->time().frameCount;
    for (int i = 0; i < 500 && m->nSumDownloadedSize == 0 && !ended(); ++i)
        world_->runTransferTime(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
    EXPECT_EQ(world_->time().frameCount, frame);  // no frame ran: everything came in the transfer time
    ASSERT_EQ(m->nSumDownloadedSize, total) << testing::PrintToString(events);
    EXPECT_EQ(m->nDownloadUpdateCount, 0);
    const std::string sizes = "size 0/" + std::to_string(total) + " 0/" + std::to_string(kExtra + 2);
    EXPECT_EQ(events.back(), sizes);

    held->release();
    ASSERT_TRUE(runUntil([this] { return ended(); }));
    EXPECT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
    EXPECT_EQ(m->nDownloadUpdateCount, kExtra + 2);
    // Known from then on: the first report with a bundle counted already carries it.
    const auto first = std::find(events.begin(), events.end(), sizes);
    const auto counted = std::find_if(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("size ", 0) == 0 && e.find(" 1/") != std::string::npos;
    });
    ASSERT_NE(counted, events.end());
    EXPECT_LT(first, counted);
    EXPECT_NE(counted->find("/" + std::to_string(total) + " 1/"), std::string::npos) << *counted;
    runUntil([] { return false; }, 30);
    EXPECT_TRUE(HostPlatform::Instance().web().closeIdleConnections());  // the server stops without waiting on them
}

TEST_F(HotUpdateTest, OldContentLeavesTheCacheAfterAnUpdateAndTheLastGoodReleaseStaysWithinTheBound) {
    struct Case {
        const char* what;
        const char* bound;  // downloadCacheMaxBytes
        bool previousKept;
    };
    const Case cases[] = {{"the default bound", nullptr, true}, {"a bound below the content", "1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bound) AppSettings::Instance().values["downloadCacheMaxBytes"] = c.bound;
        boot();
        auto* m = makeManager();
        runUpdate(m);
        auto* cache = HostPlatform::Instance().downloadCacheInUse();
        auto first = AssetBundleConfig::Instance().mAssetBundleHotUpdateConfig;
        auto oldCommon = first->mInitSceneWebItemDic.Find("common");
        ASSERT_TRUE(oldCommon->IsVersionCached());
        // Something no manifest names, and the next release with "common" changed.
        writeFile(cache->folder() + "/" + std::string(64, '0') + ".bundle", "left over");
        writeFile(content("Common/a.txt"), "changed\n");
        buildContent();
        events.clear();
        runUpdate(m);
        ASSERT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
        auto& eviction = HostPlatform::Instance().eviction();
        runUntil([] { return false; }, 100);  // the quiet moment comes some frames later
        ASSERT_TRUE(runUntil([&] { return !eviction.running(); }));
        EXPECT_FALSE(fs::exists(cache->folder() + "/" + std::string(64, '0') + ".bundle"));
        auto second = AssetBundleConfig::Instance().mAssetBundleHotUpdateConfig;
        for (const char* name : {"lua", "common"}) EXPECT_TRUE(second->mInitSceneWebItemDic.Find(name)->IsVersionCached()) << name;
        EXPECT_EQ(cache->isCached(oldCommon->GetWebUrl(), oldCommon->mHash), c.previousKept);
        EXPECT_EQ(engine::Preferences::current()->getString("HotUpdateConfig.lastgood.db"),
                  engine::Preferences::current()->getString("HotUpdateConfig.json.db"));
        AppSettings::Instance().values.erase("downloadCacheMaxBytes");
        TearDown();
        SetUp();
    }
}
