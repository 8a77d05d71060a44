// The update against a local HTTP server: the first requests sent on the boot's first frame,
// bundles fetched ahead on several connections but loaded in order, a download in flight behind
// a failed bundle kept for the retry, sizes from the manifest, resumed and patched downloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/io/DownloadCache.h"
#include "engine/io/Ed25519.h"
#include "engine/io/Preferences.h"
#include "engine/io/WebRequestSystem.h"
#include "host/assets/AssetBundleManager.h"
#include "host/base/AppSettings.h"
#include "host/boot/AssetBundleConfig.h"
#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/CSharpVersionConfig.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/HostPlatform.h"
#include "host/boot/launch/InitSceneHotUpdateManager.h"
#include "tests/boot/BootFixture.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TestSigningKey.h"
#include "tools/ContentBuild.h"

namespace fs = std::filesystem;

namespace {

size_t count(const std::vector<std::string>& v, const std::string& s) { return std::count(v.begin(), v.end(), s); }

size_t errors(const std::vector<std::string>& v) {
    return std::count_if(v.begin(), v.end(), [](const std::string& e) { return e.rfind("error ", 0) == 0; });
}

// A gate a server handler waits at until the test opens it (or 30 s pass, so nothing hangs).
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    std::atomic<int> waiting{0};
    void release() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    void wait() {
        ++waiting;
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(30), [this] { return open; });
    }
};

// The size total was reported before any bundle counted as done.
bool hasTotal(const std::vector<std::string>& v, int bundles) {
    for (const auto& e : v) {
        long long done = 0, total = 0;
        int n = 0, of = 0;
        if (std::sscanf(e.c_str(), "size %lld/%lld %d/%d", &done, &total, &n, &of) == 4 && of == bundles)
            return total > 0 && n == 0;
    }
    return false;
}

}  // namespace

class FetchAheadTest : public BootFixture {
protected:
    // The content root served over HTTP as the Android platform fetches it.
    void serveContent() {
        server_.mountDirectory("/orbitjoy-android/", data("AAALocalWebTest/Android"));
        server_.resetCounters();
        AppSettings& s = AppSettings::Instance();
        s.platform = AppPlatform::Android;
        s.contentServerRoot = server_.url("/");
    }
    std::string release(const std::string& bundle) const {
        return "/orbitjoy-android/12/" + fs::path(releaseFile(bundle)).filename().string();
    }
    // The bundle's body, sent up to half and then held at `gate`.
    void holdHalfway(const std::string& bundle, std::shared_ptr<Gate> gate) {
        auto body = std::make_shared<std::string>(testsupport::TempDir::read(releaseFile(bundle)));
        server_.handle(release(bundle), [body, gate](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [body, gate](size_t offset, size_t length, httplib::DataSink& sink) {
                                         const size_t half = body->size() / 2;
                                         if (offset == half) gate->wait();
                                         const size_t end = offset < half ? half : body->size();
                                         sink.write(body->data() + offset, std::min(length, end - offset));
                                         return true;
                                     });
        });
    }
    void TearDown() override {
        for (auto& g : gates_) g->release();
        HostPlatform::Instance().web().closeIdleConnections();
        BootFixture::TearDown();
    }
    std::shared_ptr<Gate> gate() { return gates_.emplace_back(std::make_shared<Gate>()); }

    testsupport::LocalServer server_;
    std::vector<std::shared_ptr<Gate>> gates_;
};

TEST_F(FetchAheadTest, TheBootAsksForTheVersionFileAndManifestOnceBeforeTheScriptDoes) {
    struct Case {
        const char* what;
        std::vector<std::string> versionList;
        const char* end;
        int bundleGets;  // each, asked for by the boot before the script started the update
    };
    const Case cases[] = {{"the update goes on", {"12"}, "finish", 1}, {"the app must update", {"13"}, "update", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buildContent(c.versionList);
        serveContent();
        boot(true);
        // The init script has run; both requests are already out.
        const std::string version = "/orbitjoy-android/CSharpVersionConfig.json";
        const std::string manifest = "/orbitjoy-android/12/AssetBundleHotUpdateConfig.json";
        ASSERT_TRUE(runUntil([&] { return server_.hits(version, "GET") == 1 && server_.hits(manifest) == 1; }, 300));
        ASSERT_TRUE(runUntil([&] { return server_.hits(release("common")) == c.bundleGets; }, 300));
        // Beside them, header-only asks opened a connection for each parallel download.
        const size_t lanes = HostPlatform::Instance().web().queuedTransferLimit();
        ASSERT_TRUE(runUntil([&] { return server_.connections() == lanes; }, 300)) << server_.connections();
        EXPECT_EQ(server_.hits(version, "HEAD"), static_cast<int>(lanes) - 2);
        events.clear();
        auto* m = makeManager();
        runUpdate(m);
        EXPECT_EQ(count(events, c.end), 1u) << testing::PrintToString(events);
        EXPECT_EQ(server_.hits(version, "GET"), 1);  // the early answers were taken, not asked again
        EXPECT_EQ(server_.hits(manifest), 1);
        EXPECT_EQ(server_.connections(), lanes);  // the downloads went over those
        for (const char* b : {"lua", "common"}) EXPECT_EQ(server_.hits(release(b)), c.bundleGets) << b;
        if (c.bundleGets) {
            // Fetched by the boot, still counted and reported as this walk's downloads.
            EXPECT_EQ(m->nSumDownloadUpdateCount, 2);
            EXPECT_EQ(m->nDownloadedSize, m->nSumDownloadedSize) << testing::PrintToString(events);
            EXPECT_GT(m->nDownloadedSize, 0);
            EXPECT_TRUE(AssetBundleManager::Instance()->ContainsBundle("common"));
        }
        EXPECT_EQ(HostPlatform::Instance().web().runningCount(), 0u);
        // A retry asks again.
        events.clear();
        engine::Log::setEnabled(true);
        runUpdate(makeManager());
        EXPECT_EQ(server_.hits(version, "GET"), 2);
        TearDown();
        SetUp();
    }
}

TEST_F(FetchAheadTest, ABundleInFlightBehindAFailedOneFinishesIntoTheCacheForTheRetry) {
    // "lua" fails at once; "common", fetched beside it, is held halfway. Its download is not
    // thrown away: it finishes into the cache, is not loaded in the failed walk, and the retry
    // (started while it is still in flight, or after it landed) asks only for what failed.
    for (bool retryWhileInFlight : {true, false}) {
        SCOPED_TRACE(retryWhileInFlight ? "retry while it is in flight" : "retry after it landed");
        serveContent();
        auto held = gate();
        holdHalfway("common", held);
        auto luaGets = std::make_shared<std::atomic<int>>(0);
        const std::string luaPath = release("lua");
        const std::string luaBody = testsupport::TempDir::read(releaseFile("lua"));
        server_.handle(luaPath, [luaGets, luaBody](const httplib::Request&, httplib::Response& res) {
            if (luaGets->fetch_add(1) == 0) {
                res.status = 503;
                return;
            }
            res.set_content(luaBody, "application/octet-stream");
        });
        boot();
        events.clear();
        auto* m = makeManager();
        m->startRoutine(m->CheckUpdate());
        ASSERT_TRUE(runUntil([this] { return ended(); }));
        ASSERT_EQ(errors(events), 1u) << testing::PrintToString(events);
        ASSERT_TRUE(runUntil([&] { return held->waiting > 0; }));
        auto* bundles = AssetBundleManager::Instance();
        auto* cache = HostPlatform::Instance().downloadCacheInUse();
        auto common = AssetBundleConfig::Instance().mAssetBundleHotUpdateConfig->mInitSceneWebItemDic.Find("common");
        EXPECT_EQ(HostPlatform::Instance().web().runningCount(), 1u);  // still transferring
        if (!retryWhileInFlight) {
            held->release();
            ASSERT_TRUE(runUntil([&] { return cache->isCached(common->GetWebUrl(), common->mHash); }));
            runUntil([] { return false; }, 10);
            EXPECT_FALSE(bundles->ContainsBundle("common"));  // in the cache, never loaded out of turn
        }
        events.clear();
        m->startRoutine(m->CheckUpdate());
        if (retryWhileInFlight) {
            ASSERT_TRUE(runUntil([&] { return bundles->ContainsBundle("lua"); }));
            EXPECT_FALSE(bundles->ContainsBundle("common"));
            held->release();
        }
        ASSERT_TRUE(runUntil([this] { return ended(); }));
        EXPECT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
        EXPECT_EQ(errors(events), 0u);
        EXPECT_TRUE(bundles->ContainsBundle("lua") && bundles->ContainsBundle("common"));
        EXPECT_EQ(server_.hits(release("common")), 1);  // fetched once across both walks
        EXPECT_EQ(*luaGets, 2);
        EXPECT_EQ(m->nSumDownloadUpdateCount, retryWhileInFlight ? 2 : 1);
        TearDown();
        SetUp();
    }
}

TEST_F(FetchAheadTest, BundlesThatLandOutOfTurnWaitForTheirTurnToBeLoaded) {
    // Three extra bundles; the first is held at the server, the two behind it land first.
    std::string list = testsupport::TempDir::read(content("bundles.json"));
    std::string extra;
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        tmp_->write("content/X" + n + "/x.txt", std::string(200000 + i, char('a' + i)));
        extra += R"(, {"name": "x)" + n + R"(", "map": "init", "sources": [{"dir": "X)" + n +
                 R"(", "prefix": "Assets/ResourceABs/X)" + n + R"(/", "files": ["*.txt"]}]})";
    }
    list.insert(list.rfind(']'), extra);
    tmp_->write("content/bundles.json", list);
    buildContent();
    serveContent();
    auto held = gate();
    holdHalfway("x1", held);
    boot();
    auto* m = makeManager();
    m->startRoutine(m->CheckUpdate());
    auto* cache = HostPlatform::Instance().downloadCacheInUse();
    auto dic = [] { return AssetBundleConfig::Instance().mAssetBundleHotUpdateConfig; };
    auto cached = [&](const char* name) {
        auto item = dic() ? dic()->mInitSceneWebItemDic.Find(name) : nullptr;
        return item && cache->isCached(item->GetWebUrl(), item->mHash);
    };
    ASSERT_TRUE(runUntil([&] { return (held->waiting > 0 && cached("x2") && cached("x3")) || ended(); }));
    runUntil([] { return false; }, 10);
    auto* bundles = AssetBundleManager::Instance();
    EXPECT_TRUE(bundles->ContainsBundle("common"));
    for (const char* name : {"x1", "x2", "x3"}) EXPECT_FALSE(bundles->ContainsBundle(name)) << name;
    EXPECT_EQ(m->nDownloadUpdateCount, 2);
    held->release();
    ASSERT_TRUE(runUntil([this] { return ended(); }));
    EXPECT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
    // Counted and reported one by one, in order: the done count never skips.
    int last = 0;
    for (const auto& e : events) {
        int done = 0, total = 0;
        long long a = 0, b = 0;
        if (std::sscanf(e.c_str(), "size %lld/%lld %d/%d", &a, &b, &done, &total) == 4) {
            EXPECT_TRUE(done == last || done == last + 1) << e;
            last = done;
        }
    }
    EXPECT_EQ(last, 5);
    // The manifest carried the sizes: no size question went to the server, one GET each.
    for (const char* b : {"lua", "common", "x1", "x2", "x3"}) EXPECT_EQ(server_.hits(release(b)), 1) << b;
    EXPECT_TRUE(hasTotal(events, 5));
}

TEST_F(FetchAheadTest, ABundleCutOffMidwayIsResumedAndOnlyTheRestIsCounted) {
    serveContent();
    const std::string path = release("common");
    const std::string body = testsupport::TempDir::read(releaseFile("common"));
    const size_t half = body.size() / 2;
    auto gets = std::make_shared<std::atomic<int>>(0);
    auto ranges = std::make_shared<std::vector<std::string>>();
    server_.handle(path, [=](const httplib::Request& req, httplib::Response& res) {
        ranges->push_back(req.get_header_value("Range"));
        if (gets->fetch_add(1) == 0) {
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [body, half](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= half) return false;  // the connection drops
                                         sink.write(body.data() + offset, half - offset);
                                         return true;
                                     });
            return;
        }
        res.set_content(body, "application/octet-stream");  // the library answers the range
    });
    boot();
    auto* m = makeManager();
    runUpdate(m);
    ASSERT_EQ(errors(events), 1u) << testing::PrintToString(events);
    events.clear();
    runUpdate(m);
    ASSERT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
    ASSERT_EQ(ranges->size(), 2u);
    EXPECT_EQ(ranges->at(1), "bytes=" + std::to_string(half) + "-");
    // The retry's figures are the bytes it fetched: the rest of the file.
    const std::string rest = std::to_string(body.size() - half);
    EXPECT_NE(std::find(events.begin(), events.end(), "size 0/" + rest + " 0/1"), events.end()) << testing::PrintToString(events);
    EXPECT_EQ(m->nDownloadedSize, int64_t(body.size() - half));
    EXPECT_TRUE(AssetBundleManager::Instance()->ContainsBundle("common"));
}

TEST_F(FetchAheadTest, AChangedBundleComesAsAPatchOnItsCachedBaseOrWholeWhenThePatchFails) {
    enum class Fault { None, CorruptPatch, NoBase };
    struct Case {
        const char* what;
        Fault fault;
        int patchGets, wholeGets;
    };
    const Case cases[] = {{"the patch", Fault::None, 1, 0},
                          {"a corrupt patch on the server", Fault::CorruptPatch, 1, 1},
                          {"the base is not in the cache", Fault::NoBase, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        serveContent();
        boot();
        events.clear();
        auto* m = makeManager();
        runUpdate(m);  // the first release, now in the cache
        ASSERT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
        auto oldItem = AssetBundleConfig::Instance().mAssetBundleHotUpdateConfig->mInitSceneWebItemDic.Find("common");

        // The next release changes one file of "common" and carries a patch for it.
        tmp_->write("content/Common/a.txt", "common text, changed\n");
        tools::BuildOptions o = buildOptions();
        o.previous = data();
        o.testUsers = {kDevice};  // so the log stays on after the version check
        auto built = tools::RunContentBuild(o);
        const auto& common = built.bundles[2];
        ASSERT_EQ(common.bundleName, "common");
        ASSERT_FALSE(common.patchFileName.empty());
        const std::string patchPath = "/orbitjoy-android/12/" + common.patchFileName;
        if (c.fault == Fault::CorruptPatch) tmp_->write("data/AAALocalWebTest/Android/12/" + common.patchFileName, "junk");
        if (c.fault == Fault::NoBase) HostPlatform::Instance().downloadCacheInUse()->remove(oldItem->GetWebUrl(), oldItem->mHash);
        server_.resetCounters();
        events.clear();
        log_->clear();
        runUpdate(m);
        ASSERT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
        EXPECT_EQ(server_.hits(patchPath), c.patchGets);
        EXPECT_EQ(server_.hits("/orbitjoy-android/12/" + common.fileName), c.wholeGets);
        EXPECT_EQ(log_->containsSubstring("is not used"), c.fault == Fault::CorruptPatch);
        EXPECT_EQ(AssetBundleManager::Instance()->LoadTextAsset("common", "Assets/ResourceABs/Common/a.txt").value_or(""),
                  "common text, changed\n");
        // The figures are the bytes fetched: the patch's size when it is used.
        if (c.fault == Fault::None) {
            EXPECT_EQ(m->nSumDownloadedSize, int64_t(common.patchSize));
            EXPECT_EQ(m->nDownloadedSize, int64_t(common.patchSize));
        } else {
            EXPECT_GE(m->nDownloadedSize, int64_t(common.size));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FetchAheadTest, WithAContentKeyOnlyFilesSignedWithItAreTakenAndTheCurrentContentStays) {
    testsupport::TempDir keys("content-keys");  // outlives the rows' folders
    const std::string key = testsupport::writeSigningKey(keys.file("key.pem"));
    testsupport::writeSigningKey(keys.file("other.pem"));
    const std::string release = "data/AAALocalWebTest/Android/12/AssetBundleHotUpdateConfig.json";
    struct Case {
        const char* what;
        const char* keyFile;  // signs the build; nullptr: unsigned
        bool keySet;
        std::function<void()> tamper;
        const char* error;  // nullptr: the update finishes
    };
    const Case cases[] = {
        {"signed", "key.pem", true, nullptr, nullptr},
        {"no key set: nothing changes", nullptr, false, nullptr, nullptr},
        {"unsigned", nullptr, true, nullptr, "CSharpVersionConfig.json is refused: it carries no signature"},
        {"signed with another key", "other.pem", true, nullptr,
         "CSharpVersionConfig.json is refused: its signature is refused: the signature does not match"},
        {"manifest changed after signing", "key.pem", true,
         [&] { tmp_->write(release, testsupport::TempDir::read(tmp_->file(release)) + " "); },
         "AssetBundleHotUpdateConfig.json is refused: its signature is refused"},
        {"signature file garbled", "key.pem", true, [&] { tmp_->write(release + ".sig", "not base64!\n"); },
         "AssetBundleHotUpdateConfig.json is refused: its signature is refused: the signature is not 64 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tools::BuildOptions o = buildOptions();
        if (c.keyFile) o.signKey = keys.file(c.keyFile);
        tools::RunContentBuild(o);
        if (c.tamper) c.tamper();
        if (c.keySet) AppSettings::Instance().values["contentPublicKey"] = key;
        serveContent();
        boot(true);  // the signatures go out with the boot's first requests too
        events.clear();
        auto* m = makeManager();
        runUpdate(m);
        const bool stored = engine::Preferences::current()->hasKey("HotUpdateConfig.json.db");
        if (!c.error) {
            EXPECT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
            EXPECT_TRUE(stored);
        } else {
            EXPECT_EQ(count(events, "finish"), 0u);
            ASSERT_EQ(errors(events), 1u) << testing::PrintToString(events);
            const auto e = std::find_if(events.begin(), events.end(), [](const auto& x) { return x.rfind("error ", 0) == 0; });
            EXPECT_EQ(e->find(std::string("error ") + c.error), 0u) << *e;
            EXPECT_FALSE(stored);  // the refused manifest is not kept
            for (const char* b : {"lua", "common"}) EXPECT_EQ(server_.hits(this->release(b)), 0) << b;
        }
        AppSettings::Instance().values.erase("contentPublicKey");
        TearDown();
        SetUp();
    }
}

// Signed releases are numbered, and once one is installed an older one is refused however
// well it is signed: served again, it would bring its old faults (or an old version list) back.
TEST_F(FetchAheadTest, WithAContentKeyAnOlderSignedReleaseThanTheInstalledOneIsRefused) {
    testsupport::TempDir keys("content-keys");
    const std::string keyFile = keys.file("key.pem");
    const std::string key = testsupport::writeSigningKey(keyFile);
    const std::string versionFile = "data/AAALocalWebTest/Android/CSharpVersionConfig.json";
    const std::string manifestFile = "data/AAALocalWebTest/Android/12/AssetBundleHotUpdateConfig.json";
    auto build = [&](int64_t serial) {
        tools::BuildOptions o = buildOptions();
        o.signKey = keyFile;
        o.releaseSerial = serial;
        tools::RunContentBuild(o);
    };
    // A file rewritten without its serial and signed again, as a build from before serials.
    auto withoutSerial = [&](const std::string& file, bool manifest) {
        const std::string text = testsupport::TempDir::read(tmp_->file(file));
        const std::string plain = manifest ? [&] { auto m = AssetBundleHotUpdateConfig::Parse(text); m->nReleaseSerial = -1; return m->ToJson(); }()
                                           : [&] { auto v = CSharpVersionConfig::Parse(text); v->nReleaseSerial = -1; return v->ToJson(); }();
        tmp_->write(file, plain);
        tmp_->write(file + ".sig", engine::Ed25519::sign(keyFile, plain));
    };
    struct Case {
        const char* what;
        int64_t serial;               // of the release served after release 5 was installed
        std::function<void()> alter;  // applied to that release
        bool keySet;
        const char* error;  // nullptr: the update finishes
    };
    const Case cases[] = {
        {"a newer release", 6, nullptr, true, nullptr},
        {"the same release again", 5, nullptr, true, nullptr},
        {"an older release", 4, nullptr, true,
         "CSharpVersionConfig.json is refused: it is release 4, older than release 5 installed last"},
        {"an older manifest beside a newer version file", 4,
         [&] {
             const std::string text = testsupport::TempDir::read(tmp_->file(manifestFile));
             const std::string sig = testsupport::TempDir::read(tmp_->file(manifestFile + ".sig"));
             build(6);
             tmp_->write(manifestFile, text);
             tmp_->write(manifestFile + ".sig", sig);
         },
         true, "AssetBundleHotUpdateConfig.json is refused: it is release 4, older than release 5 installed last"},
        {"a version file without a serial", 6, [&] { withoutSerial(versionFile, false); }, true,
         "CSharpVersionConfig.json is refused: it carries no release serial, and release 5 is installed"},
        {"a manifest without a serial", 6, [&] { withoutSerial(manifestFile, true); }, true,
         "AssetBundleHotUpdateConfig.json is refused: it carries no release serial, and release 5 is installed"},
        {"no key set: serials are not looked at", 4, nullptr, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppSettings::Instance().values["contentPublicKey"] = key;
        build(5);
        serveContent();
        boot(true);
        events.clear();
        runUpdate(makeManager());
        ASSERT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
        const std::string installed = engine::Preferences::current()->getString("HotUpdateConfig.json.db");

        build(c.serial);
        if (c.alter) c.alter();
        if (!c.keySet) AppSettings::Instance().values.erase("contentPublicKey");
        events.clear();
        runUpdate(makeManager());
        if (!c.error) {
            EXPECT_EQ(count(events, "finish"), 1u) << testing::PrintToString(events);
        } else {
            EXPECT_EQ(count(events, "finish"), 0u);
            ASSERT_EQ(errors(events), 1u) << testing::PrintToString(events);
            const auto e = std::find_if(events.begin(), events.end(), [](const auto& x) { return x.rfind("error ", 0) == 0; });
            EXPECT_EQ(e->find(std::string("error ") + c.error), 0u) << *e;
            EXPECT_EQ(engine::Preferences::current()->getString("HotUpdateConfig.json.db"), installed);  // the content in use stays
        }
        AppSettings::Instance().values.erase("contentPublicKey");
        TearDown();
        SetUp();
    }
}

// A key that does not read stops the start (every update would be refused); a tuning number
// that does not read is said once and its default used.
TEST_F(FetchAheadTest, UpdateSettingsThatDoNotReadAreNamed) {
    struct Case {
        const char* key;
        const char* value;
        bool starts;
    };
    const Case cases[] = {{"maxParallelDownloads", "0", true},
                          {"maxParallelDownloads", "8x", true},
                          {"fontAtlasMaxSide", "100", true},
                          {"contentPublicKey", "not a key", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        HostPlatform::Instance().Close();
        AppSettings::Instance().values[c.key] = c.value;
        std::string error;
        engine::LogCapture log;
        EXPECT_EQ(HostPlatform::Instance().Open(*world_, error), c.starts);
        if (c.starts) {
            EXPECT_TRUE(log.containsSubstring(std::string("setting ") + c.key + " \"" + c.value + "\" is not a whole number"));
            EXPECT_EQ(HostPlatform::Instance().web().queuedTransferLimit(), size_t(HostPlatform::kDefaultParallelDownloads));
        } else {
            EXPECT_NE(error.find(c.key), std::string::npos) << error;
        }
        AppSettings::Instance().values.erase(c.key);
        HostPlatform::Instance().Close();
        ASSERT_TRUE(HostPlatform::Instance().Open(*world_, error)) << error;
    }
}
