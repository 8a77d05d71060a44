// The download cache: hits and misses, and every bad download (wrong content, truncated,
// dropped, not an archive, full disk) failing without leaving anything behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/resource.h>

#include <algorithm>
#include <future>
#include <set>

#include "engine/io/AssetBundle.h"
#include "engine/io/DownloadCache.h"
#include "engine/io/Sha256.h"
#include "engine/io/TextAsset.h"
#include "tests/engineio/IoFixture.h"
#include "tests/support/LocalServer.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipWriter.h"

using engine::CacheDownload;
using engine::DownloadCache;
using testsupport::LocalServer;
using testsupport::TempDir;

namespace engineio_test {
namespace {

class DownloadCacheTest : public IoTest {
protected:
    DownloadCacheTest() : cache(dir.file("cache")) {
        bundle = testsupport::makeZip({{"assets/resourceabs/lua/main.lua.txt", "main"},
                                       {"assets/resourceabs/big.txt", std::string(300000, 'q')}},
                                      false);
        hash = engine::Sha256::hash128Hex(bundle);
        url = server.url("/12/lua_" + hash);
    }
    std::shared_ptr<CacheDownload> fetch(const std::string& u, const std::string& h) {
        auto op = cache.fetch(u, h);
        EXPECT_TRUE(runUntil([&] { return op->isDone(); }));
        return op;
    }
    std::vector<std::string> files() const { return dir.list("cache"); }
    size_t stored() const {
        auto f = files();
        return std::count_if(f.begin(), f.end(), [](const std::string& n) { return n.ends_with(".bundle"); });
    }
    // Sends half the bundle, then the rest once `release` is set; returns the half size.
    size_t serveHalfThenWait(const std::string& path) {
        const size_t half = bundle.size() / 2;
        if (!released_.valid()) released_ = release.get_future().share();
        std::shared_future<void> released = released_;
        server.handle(path, [this, half, released](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(bundle.size(), "application/octet-stream",
                                     [this, half, released](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (offset == half) released.wait();
                                         const size_t end = offset < half ? half : bundle.size();
                                         sink.write(bundle.data() + offset, std::min(length, end - offset));
                                         return true;
                                     });
        });
        return half;
    }

    // Declared so that the server stops before the body it sends goes away, and the release
    // promise goes first (a handler still waiting on it wakes up).
    TempDir dir;
    std::string bundle, hash, url;
    LocalServer server;
    DownloadCache cache;
    std::promise<void> release;
    std::shared_future<void> released_;
};

TEST_F(DownloadCacheTest, MissDownloadsStoresAndThenHits) {
    server.serve("/12/lua_" + hash, bundle);
    EXPECT_FALSE(cache.isCached(url, hash));
    auto first = fetch(url, hash);
    ASSERT_TRUE(first->success()) << first->error();
    EXPECT_FALSE(first->servedFromCache());
    EXPECT_EQ(first->responseCode(), 200);
    EXPECT_EQ(first->downloadedBytes(), int64_t(bundle.size()));
    ASSERT_TRUE(first->bundle());
    EXPECT_EQ(first->bundle()->loadAsset<engine::TextAsset>("assets/resourceabs/lua/main.lua.txt")->text(), "main");
    EXPECT_TRUE(cache.isCached(url, hash));
    std::string upper = hash;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(cache.isCached(url, upper));  // hex case does not matter

    // One stored file, named by a digest (nothing of the URL or the bundle name in it).
    auto names = files();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].find("lua"), std::string::npos);
    EXPECT_EQ(names[0].find(hash), std::string::npos);

    auto second = fetch(url, hash);
    ASSERT_TRUE(second->success()) << second->error();
    EXPECT_TRUE(second->servedFromCache());
    ASSERT_TRUE(second->bundle());
    EXPECT_EQ(server.hits("/12/lua_" + hash), 1);

    // The key is url AND hash: another hash or another URL is a miss.
    std::string otherHash = hash;
    otherHash[0] = otherHash[0] == '0' ? '1' : '0';
    EXPECT_FALSE(cache.isCached(url, otherHash));
    EXPECT_FALSE(cache.isCached(url + "?v=2", hash));
    EXPECT_FALSE(cache.isCached(url, "not-a-hash"));
    EXPECT_FALSE(cache.isCached(url, ""));
}

TEST_F(DownloadCacheTest, BadDownloadsAreNeverCachedAndARetryWorks) {
    const std::string notZip(5000, 'n');
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> serveBad;
        std::string hash;  // the hash asked for
        const char* errorPart;
    };
    const Case cases[] = {
        {"wrong content", [&](const std::string& p) { server.serve(p, bundle + "x"); }, hash, "does not match hash"},
        {"truncated", [&](const std::string& p) { server.serveTruncated(p, bundle, bundle.size() / 2); }, hash, ""},
        {"dropped", [&](const std::string& p) { server.serveTruncated(p, bundle, 0); }, hash, ""},
        {"404", [&](const std::string& p) { server.serveStatus(p, 404); }, hash, "404"},
        {"not an archive", [&](const std::string& p) { server.serve(p, notZip); }, engine::Sha256::hash128Hex(notZip),
         "not an archive"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "/bad" + std::to_string(n++);
        c.serveBad(path);
        const std::string u = server.url(path);
        auto op = fetch(u, c.hash);
        EXPECT_FALSE(op->success());
        EXPECT_FALSE(op->bundle());
        EXPECT_NE(op->error().find(c.errorPart), std::string::npos) << op->error();
        EXPECT_FALSE(cache.isCached(u, c.hash));
        // Nothing stored; only an answer cut off after some bytes keeps them (and their info).
        const bool cutOff = std::string(c.what) == "truncated";
        EXPECT_EQ(files().size(), cutOff ? 2u : 0u);
        if (c.hash != hash) continue;
        // Served right, the same request succeeds; the cut-off one asks only for the rest.
        server.serve(path, bundle);
        auto retry = fetch(u, hash);
        EXPECT_TRUE(retry->success()) << retry->error();
        EXPECT_EQ(retry->resumedFrom(), cutOff ? int64_t(bundle.size() / 2) : 0);
        EXPECT_EQ(retry->downloadedBytes(), int64_t(bundle.size()) - retry->resumedFrom());
        EXPECT_TRUE(cache.isCached(u, hash));
        EXPECT_TRUE(cache.remove(u, hash));
    }
}

TEST_F(DownloadCacheTest, ACutOffDownloadIsResumedOnlyWhenTheServerSendsTheRestOfTheSameFile) {
    // The first answer is cut off at half; the next attempt asks for the rest with If-Range.
    const size_t half = bundle.size() / 2;
    const std::string changed = testsupport::makeZip({{"assets/resourceabs/lua/main.lua.txt", "changed"},
                                                      {"assets/resourceabs/big.txt", std::string(300000, 'r')}},
                                                     false);
    using Reply = testsupport::ScriptedServer::Reply;
    using S = testsupport::ScriptedServer;
    struct Case {
        const char* what;
        Reply answer;
        bool success;
        int64_t resumedFrom;  // what the attempt continued from; 0: the whole file came again
    };
    const Case cases[] = {
        {"the rest", S::partial(bundle.substr(half), half, bundle.size(), "ETag: \"v1\"\r\n"), true, int64_t(half)},
        {"range ignored: the whole body", S::ok(bundle, "ETag: \"v1\"\r\n"), true, 0},
        {"another part", S::partial(bundle.substr(0, half), 0, bundle.size()), false, int64_t(half)},
        {"the file changed: If-Range gives it whole", S::ok(changed, "ETag: \"v2\"\r\n"), false, 0},
        {"the rest of another entity", S::partial(changed.substr(half), half, changed.size()), false, int64_t(half)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScriptedServer scripted;
        const std::string u = scripted.url("/cut" + std::to_string(n++));
        scripted.push(S::ok(bundle, "ETag: \"v1\"\r\n", half));
        scripted.push(c.answer);
        auto first = fetch(u, hash);
        EXPECT_FALSE(first->success());
        EXPECT_EQ(files().size(), 2u);  // what arrived, and its URL, hash and ETag
        auto second = fetch(u, hash);
        EXPECT_EQ(scripted.requestHeader(1, "Range"), "bytes=" + std::to_string(half) + "-");
        EXPECT_EQ(scripted.requestHeader(1, "If-Range"), "\"v1\"");
        EXPECT_EQ(second->success(), c.success) << second->error();
        EXPECT_EQ(second->resumedFrom(), c.resumedFrom);
        EXPECT_EQ(cache.isCached(u, hash), c.success);
        // A failed resume leaves nothing to resume from: the next attempt asks for everything.
        EXPECT_EQ(files().size(), c.success ? 1u : 0u) << testing::PrintToString(files());
        if (c.success) {
            EXPECT_EQ(second->downloadedBytes(), int64_t(bundle.size()) - c.resumedFrom);
            EXPECT_TRUE(second->bundle());
            cache.remove(u, hash);
        }
    }
}

TEST_F(DownloadCacheTest, ProgressIsVisibleWhileDownloading) {
    const size_t half = serveHalfThenWait("/slow");
    auto op = cache.fetch(server.url("/slow"), hash);
    ASSERT_TRUE(runUntil([&] { return op->downloadedBytes() == int64_t(half); }));
    EXPECT_FALSE(op->isDone());
    EXPECT_NEAR(op->progress(), 0.5f, 0.01f);
    EXPECT_FALSE(cache.isCached(server.url("/slow"), hash));
    ASSERT_EQ(files().size(), 1u);  // only the temporary file so far
    release.set_value();
    ASSERT_TRUE(runUntil([&] { return op->isDone(); }));
    EXPECT_TRUE(op->success()) << op->error();
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(files().size(), 1u);
}

TEST_F(DownloadCacheTest, AnAbandonedDownloadKeepsWhatArrivedOnlyForItsOwnUrlAndHash) {
    const size_t half = serveHalfThenWait("/slow");
    auto op = cache.fetch(server.url("/slow"), hash);
    ASSERT_TRUE(runUntil([&] { return op->downloadedBytes() == int64_t(half); }));
    op.reset();  // the caller gave up (e.g. the app is closing)
    EXPECT_EQ(web.runningCount(), 0u);
    EXPECT_EQ(stored(), 0u);
    EXPECT_EQ(files().size(), 2u);  // the partial file and its info
    release.set_value();
    // Another URL, or the same URL with another hash, starts from nothing.
    server.serve("/other", bundle);
    auto other = fetch(server.url("/other"), hash);
    EXPECT_TRUE(other->success());
    EXPECT_EQ(other->resumedFrom(), 0);
    EXPECT_EQ(other->downloadedBytes(), int64_t(bundle.size()));
    // A restart (a new cache on the folder) keeps the partial file for the next attempt.
    DownloadCache reopened(dir.file("cache"));
    EXPECT_EQ(files().size(), 3u);
}

TEST_F(DownloadCacheTest, DownloadsTransferOneAfterAnotherInOrderOnOneConnection) {
    const size_t half = serveHalfThenWait("/slow");
    for (const char* p : {"/next", "/dropped", "/after-next"}) server.serve(p, bundle);
    server.resetCounters();
    auto first = cache.fetch(server.url("/slow"), hash);
    auto second = cache.fetch(server.url("/next"), hash);
    auto dropped = cache.fetch(server.url("/dropped"), hash);
    auto third = cache.fetch(server.url("/after-next"), hash);
    ASSERT_TRUE(runUntil([&] { return first->downloadedBytes() == int64_t(half); }));
    // Waiting for their turn: nothing asked of the server, no file opened.
    EXPECT_EQ(server.hits("/next") + server.hits("/after-next"), 0);
    EXPECT_EQ(web.waitingCount(), 3u);
    EXPECT_EQ(files().size(), 1u);
    dropped->abort();
    EXPECT_TRUE(dropped->isDone());
    EXPECT_EQ(dropped->error(), "aborted");
    release.set_value();
    ASSERT_TRUE(runUntil([&] { return first->isDone() && second->isDone() && third->isDone(); }));
    for (const auto& op : {first, second, third}) {
        SCOPED_TRACE(op->url());
        EXPECT_TRUE(op->success()) << op->error();
        EXPECT_TRUE(op->bundle());
    }
    EXPECT_EQ(server.hits("/next"), 1);
    EXPECT_EQ(server.hits("/after-next"), 1);
    EXPECT_EQ(server.hits("/dropped"), 0);
    EXPECT_EQ(server.connections(), 1u);
    EXPECT_EQ(files().size(), 3u);  // the three stored, nothing of the dropped one
    // A cached one is done at once, whatever waits.
    EXPECT_TRUE(cache.fetch(server.url("/next"), hash)->servedFromCache());
}

TEST_F(DownloadCacheTest, ATransferLimitRunsThatManyDownloadsAtOnceInTheOrderAsked) {
    web.setQueuedTransferLimit(2);
    const size_t half = serveHalfThenWait("/a");
    serveHalfThenWait("/b");
    server.serve("/c", bundle);
    auto a = cache.fetch(server.url("/a"), hash);
    auto b = cache.fetch(server.url("/b"), hash);
    auto c = cache.fetch(server.url("/c"), hash);
    ASSERT_TRUE(runUntil([&] { return a->downloadedBytes() == int64_t(half) && b->downloadedBytes() == int64_t(half); }));
    EXPECT_TRUE(a->transferStarted() && b->transferStarted());
    EXPECT_FALSE(c->transferStarted());
    EXPECT_EQ(server.hits("/c"), 0);
    EXPECT_EQ(web.waitingCount(), 1u);
    // Raised while they run, the limit lets the waiting one go at once.
    web.setQueuedTransferLimit(3);
    ASSERT_TRUE(runUntil([&] { return c->isDone(); }));
    EXPECT_TRUE(c->success()) << c->error();
    release.set_value();
    ASSERT_TRUE(runUntil([&] { return a->isDone() && b->isDone(); }));
    EXPECT_TRUE(a->success() && b->success());
    EXPECT_EQ(server.connections(), 3u);
}

TEST_F(DownloadCacheTest, AFailedOrDroppedDownloadDoesNotHoldUpTheOnesBehind) {
    server.serve("/next", bundle);
    server.serve("/never", bundle);
    const size_t half = serveHalfThenWait("/slow");
    auto failing = cache.fetch(server.url("/missing"), hash);
    auto slow = cache.fetch(server.url("/slow"), hash);
    auto never = cache.fetch(server.url("/never"), hash);
    auto behind = cache.fetch(server.url("/next"), hash);
    ASSERT_TRUE(runUntil([&] { return slow->downloadedBytes() == int64_t(half); }));
    EXPECT_FALSE(failing->success());
    EXPECT_NE(failing->error().find("404"), std::string::npos) << failing->error();
    never.reset();  // dropped while waiting for its turn
    slow.reset();   // its owner gave up mid-way: the next one goes
    ASSERT_TRUE(runUntil([&] { return behind->isDone(); }));
    EXPECT_TRUE(behind->success()) << behind->error();
    EXPECT_EQ(server.hits("/never"), 0);
    EXPECT_EQ(stored(), 1u);  // the one stored; the one given up mid-way kept for a resume
    EXPECT_EQ(web.runningCount(), 0u);
    release.set_value();
}

TEST_F(DownloadCacheTest, FullDiskGivesAnErrorAndLeavesNoPartialFile) {
    server.serve("/12/lua_" + hash, bundle);
    // A file-size limit below the bundle makes writes fail the way a full disk does.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto op = cache.fetch(url, hash);
    const bool finished = runUntil([&] { return op->isDone(); });
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(finished);
    EXPECT_FALSE(op->success());
    EXPECT_NE(op->error().find("write error"), std::string::npos) << op->error();
    EXPECT_FALSE(cache.isCached(url, hash));
    EXPECT_TRUE(files().empty());
}

TEST_F(DownloadCacheTest, DamagedStoredFileIsDroppedAndFetchedAgain) {
    server.serve("/12/lua_" + hash, bundle);
    ASSERT_TRUE(fetch(url, hash)->success());
    dir.write("cache/" + files()[0], "scribbled over");
    engine::LogCapture log;
    auto again = fetch(url, hash);
    EXPECT_TRUE(again->success()) << again->error();
    EXPECT_FALSE(again->servedFromCache());
    EXPECT_TRUE(log.containsSubstring("DownloadCache: dropped damaged entry"));
    EXPECT_EQ(server.hits("/12/lua_" + hash), 2);

    // A stored file that a crash left empty is not even counted as cached.
    dir.write("cache/" + files()[0], "");
    EXPECT_FALSE(cache.isCached(url, hash));
}

TEST_F(DownloadCacheTest, FileUrlsAndLeftoverTempFiles) {
    // Packaged bundles come through the cache by file:// URL.
    const std::string packaged = dir.write("LocalWeb/initscene_" + hash, bundle);
    auto op = fetch("file://" + packaged, hash);
    EXPECT_TRUE(op->success()) << op->error();
    EXPECT_TRUE(cache.isCached("file://" + packaged, hash));

    dir.write("cache/crashed.123-4.part", "half");
    DownloadCache reopened(dir.file("cache"));
    EXPECT_EQ(files().size(), 1u);  // the leftover is gone, the entry stays
    EXPECT_TRUE(reopened.isCached("file://" + packaged, hash));
}

}  // namespace
}  // namespace engineio_test

namespace engineio_test {
namespace {

TEST(DownloadCacheEviction, RemovesWhatNothingNamesAndTheSpareOnlyAboveTheBound) {
    TempDir dir("eviction");
    auto name = [](const char* url) { return DownloadCache::storedName(url, "00112233445566778899aabbccddeeff"); };
    const std::string kept = name("http://a/kept"), spare = name("http://a/spare"), gone = name("http://a/gone");
    auto stem = [](const std::string& n) { return n.substr(0, n.size() - 7); };
    dir.write("c/" + kept, std::string(100, 'k'));
    dir.write("c/" + stem(kept) + ".resume", "partial of a named one");
    dir.write("c/" + spare, std::string(100, 's'));
    dir.write("c/" + gone, std::string(100, 'g'));
    dir.write("c/" + stem(gone) + ".resume", "partial");
    dir.write("c/" + stem(gone) + ".resume-info", "info");
    dir.write("c/x.12-3.part", "being written");
    struct Case {
        const char* what;
        int64_t maxBytes;
        bool spareKept;
    };
    for (const Case& c : {Case{"under the bound", 1000, true}, Case{"no bound", 0, true}, Case{"over the bound", 150, false}}) {
        SCOPED_TRACE(c.what);
        auto r = DownloadCache::evict(dir.file("c"), {kept}, {spare}, c.maxBytes);
        EXPECT_FALSE(r.cancelled);
        const auto files = dir.list("c");
        auto has = [&](const std::string& f) { return std::find(files.begin(), files.end(), f) != files.end(); };
        EXPECT_TRUE(has(kept) && has(stem(kept) + ".resume") && has("x.12-3.part"));
        EXPECT_FALSE(has(gone) || has(stem(gone) + ".resume") || has(stem(gone) + ".resume-info"));
        EXPECT_EQ(has(spare), c.spareKept);
    }
}

TEST(DownloadCacheEviction, AKillInTheMiddleLosesNothingStillNamed) {
    TempDir dir("eviction-kill");
    std::set<std::string> keep;
    for (int i = 0; i < 20; ++i) {
        const std::string n = DownloadCache::storedName("http://a/" + std::to_string(i), "00112233445566778899aabbccddeeff");
        dir.write("c/" + n, "bytes " + std::to_string(i));
        if (i % 2 == 0) keep.insert(n);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int removed = 0;
        DownloadCache::evict(dir.file("c"), keep, {}, 0, nullptr, [&](const std::string&) {
            if (++removed == 4) raise(SIGKILL);  // as kill -9 would, between two removals
        });
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    auto files = dir.list("c");
    EXPECT_GT(files.size(), keep.size());  // it stopped half way
    for (const auto& n : keep) EXPECT_NE(std::find(files.begin(), files.end(), n), files.end()) << n;
    DownloadCache::evict(dir.file("c"), keep, {}, 0);  // the next run finishes the job
    files = dir.list("c");
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), keep);
}

}  // namespace
}  // namespace engineio_test
