// The download cache: hits and misses, and every bad download (wrong content, truncated,
// dropped, not an archive, full disk) failing without leaving anything behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <future>

#include "engine/io/AssetBundle.h"
#include "engine/io/DownloadCache.h"
#include "engine/io/Sha256.h"
#include "engine/io/TextAsset.h"
#include "tests/engineio/IoFixture.h"
#include "tests/support/LocalServer.h"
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
    // Sends half the bundle, then the rest once `release` is set; returns the half size.
    size_t serveHalfThenWait(const std::string& path) {
        const size_t half = bundle.size() / 2;
        std::shared_future<void> released = release.get_future().share();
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
        EXPECT_TRUE(files().empty());  // no temp file, no stored file
        if (c.hash != hash) continue;
        // Served right, the same request succeeds.
        server.serve(path, bundle);
        auto retry = fetch(u, hash);
        EXPECT_TRUE(retry->success()) << retry->error();
        EXPECT_TRUE(cache.isCached(u, hash));
        EXPECT_TRUE(cache.remove(u, hash));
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

TEST_F(DownloadCacheTest, AbandonedDownloadLeavesNothing) {
    const size_t half = serveHalfThenWait("/slow");
    auto op = cache.fetch(server.url("/slow"), hash);
    ASSERT_TRUE(runUntil([&] { return op->downloadedBytes() == int64_t(half); }));
    op.reset();  // the caller gave up (e.g. a newer update generation)
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(web.runningCount(), 0u);
    release.set_value();
}

TEST_F(DownloadCacheTest, FetchAfterStartsWhenTheOneBeforeIsReceived) {
    const size_t half = serveHalfThenWait("/slow");
    server.serve("/next", bundle);
    server.serve("/after-next", bundle);
    auto first = cache.fetch(server.url("/slow"), hash);
    auto second = cache.fetchAfter(first, server.url("/next"), hash);
    auto third = cache.fetchAfter(second, server.url("/after-next"), hash);  // behind a queued one
    ASSERT_TRUE(runUntil([&] { return first->downloadedBytes() == int64_t(half); }));
    EXPECT_TRUE(second->isQueued() && third->isQueued());
    EXPECT_FALSE(second->isDone());
    EXPECT_EQ(server.hits("/next") + server.hits("/after-next"), 0);
    release.set_value();
    ASSERT_TRUE(runUntil([&] { return first->isDone() && second->isDone() && third->isDone(); }));
    EXPECT_TRUE(first->success()) << first->error();
    EXPECT_TRUE(second->success()) << second->error();
    EXPECT_TRUE(third->success()) << third->error();
    EXPECT_TRUE(second->bundle());
    EXPECT_EQ(server.hits("/next"), 1);
    EXPECT_EQ(server.hits("/after-next"), 1);

    // Behind something cached (nothing to transfer) it starts at once; a cached one itself is
    // done at once.
    auto cached = cache.fetch(server.url("/next"), hash);
    EXPECT_TRUE(cached->servedFromCache());
    server.serve("/third", bundle);
    auto fourth = cache.fetchAfter(cached, server.url("/third"), hash);
    EXPECT_FALSE(fourth->isQueued());
    ASSERT_TRUE(runUntil([&] { return fourth->isDone(); }));
    EXPECT_TRUE(fourth->success()) << fourth->error();
    EXPECT_TRUE(cache.fetchAfter(fourth, server.url("/third"), hash)->servedFromCache());
}

TEST_F(DownloadCacheTest, ADownloadPreparedBehindARunningOneLeavesNothingWhenDropped) {
    server.serve("/next", bundle);
    const size_t half = serveHalfThenWait("/slow");
    server.serve("/after", bundle);
    auto first = cache.fetch(server.url("/next"), hash);
    auto second = cache.fetchAfter(first, server.url("/slow"), hash);
    auto third = cache.fetchAfter(second, server.url("/after"), hash);
    // While the second transfers, the third already has its file (prepared, not sent).
    ASSERT_TRUE(runUntil([&] { return second->downloadedBytes() == int64_t(half); }));
    EXPECT_TRUE(first->success()) << first->error();
    EXPECT_TRUE(third->isQueued());
    EXPECT_EQ(files().size(), 3u);  // the first stored, the second and third as temporary files
    third->abort();
    EXPECT_TRUE(third->isDone());
    EXPECT_EQ(third->error(), "aborted");
    release.set_value();
    ASSERT_TRUE(runUntil([&] { return second->isDone(); }));
    EXPECT_TRUE(second->success()) << second->error();
    EXPECT_EQ(server.hits("/after"), 0);
    EXPECT_EQ(files().size(), 2u);  // both stored, nothing of the third left
}

TEST_F(DownloadCacheTest, FetchAfterAFailureWaitsForItsOwnerToStartOrDropIt) {
    server.serve("/next", bundle);
    server.serve("/other", bundle);
    auto failing = cache.fetch(server.url("/missing"), hash);
    auto behind = cache.fetchAfter(failing, server.url("/next"), hash);
    auto dropped = cache.fetchAfter(failing, server.url("/other"), hash);
    ASSERT_TRUE(runUntil([&] { return failing->isDone(); }));
    EXPECT_FALSE(failing->success());
    for (int i = 0; i < 5; ++i) world.runFrame();
    EXPECT_TRUE(behind->isQueued());
    EXPECT_EQ(server.hits("/next"), 0);

    dropped->abort();
    EXPECT_TRUE(dropped->isDone());
    EXPECT_FALSE(dropped->success());
    EXPECT_EQ(dropped->error(), "aborted");

    behind->start();
    ASSERT_TRUE(runUntil([&] { return behind->isDone(); }));
    EXPECT_TRUE(behind->success()) << behind->error();
    EXPECT_EQ(server.hits("/other"), 0);
    EXPECT_EQ(files().size(), 1u);  // only the one stored, nothing left half-written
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
