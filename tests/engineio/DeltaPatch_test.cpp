// Delta patches: made and applied round trip, refused when they do not fit their base, and the
// download cache's patched fetch with its fall-back to the whole file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/DeltaPatch.h"
#include "engine/io/DownloadCache.h"
#include "engine/io/Sha256.h"
#include "tests/engineio/IoFixture.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipWriter.h"

namespace engineio_test {
namespace {

using engine::DeltaPatch::applyFile;
using engine::DeltaPatch::make;

// A bundle with a large payload; `change` alters about 1 % of it.
std::string bundleBytes(char change) {
    // The letters are computed, so each call builds the same payload. The product stays within a
    // 32-bit int: the largest is 199999 * 7919 = 1583792081. Since 7919 % 26 is 15, which shares
    // no factor with 26, the text repeats every 26 bytes.
    std::string payload;
    for (int i = 0; i < 200000; ++i) payload += static_cast<char>('a' + (i * 7919) % 26);
    // Overwrites bytes 0, 100, 200 and so on up to 199900, which is 2000 of 200000. The edits are
    // spread over the whole payload and keep its length, so a patch has to carry many small
    // changes, not one block.
    for (size_t i = 0; i < payload.size() / 100; ++i) payload[i * 100] = change;
    return testsupport::makeZip({{"assets/resourceabs/lua/main.lua.txt", std::string("main ") + change},
                                 {"assets/resourceabs/big.txt", payload}},
                                false);
}

TEST(DeltaPatch, AppliedToItsBaseItGivesTheTargetAndAnythingElseIsRefused) {
    testsupport::TempDir dir("delta");
    const std::string base = bundleBytes('x'), target = bundleBytes('y');
    std::string error;
    const std::string patch = make(base, target, &error);
    ASSERT_FALSE(patch.empty()) << error;
    EXPECT_LT(patch.size(), target.size() / 20);  // a 1 % change costs a few percent at most
    dir.write("base", base);
    dir.write("patch", patch);
    // applyFile reports the hash of the file it wrote, so one comparison covers both success and
    // content; a failure gives an empty string and fills `error`.
    EXPECT_EQ(applyFile(dir.file("base"), dir.file("patch"), dir.file("out"), &error), engine::Sha256::hash128Hex(target))
        << error;
    EXPECT_EQ(testsupport::TempDir::read(dir.file("out")), target);

    struct Case {
        const char* what;
        std::string base, patch;
    };
    // All three keep the right base, so only the patch can be the reason for the refusal.
    const Case bad[] = {
        {"cut in the middle", base, patch.substr(0, patch.size() / 2)},
        {"not a patch", base, "plain text"},
        {"empty", base, ""},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        dir.write("b", c.base);
        dir.write("p", c.patch);
        // `error` is shared by the cases; cleared here, a message left by an earlier one cannot
        // satisfy the check below.
        error.clear();
        EXPECT_EQ(applyFile(dir.file("b"), dir.file("p"), dir.file("o"), &error), "");
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(std::filesystem::exists(dir.file("o")));
    }
    // Another file as the base gives another result, which its hash or the patch's checksum tells.
    dir.write("other", std::string(base.size(), 'q'));
    // Either outcome passes here: an empty result, or the hash of some other output. The caller
    // must therefore compare the result with the hash it expects.
    const std::string got = applyFile(dir.file("other"), dir.file("patch"), dir.file("o2"), &error);
    EXPECT_NE(got, engine::Sha256::hash128Hex(target));
    EXPECT_EQ(applyFile(dir.file("missing"), dir.file("patch"), dir.file("o3"), &error), "");
}

// Sets up a server that offers the whole target at /12/lua, and a folder with the right base and a
// wrong one. Each test adds its own patch path. `dir` must stay declared before `cache`, whose
// constructor takes a path inside it.
class PatchedFetchTest : public IoTest {
protected:
    PatchedFetchTest() : cache(dir.file("cache")) {
        base = bundleBytes('x');
        target = bundleBytes('y');
        patch = make(base, target);
        hash = engine::Sha256::hash128Hex(target);
        dir.write("base.bundle", base);
        // As long as the real base, so its size alone does not give it away.
        dir.write("other.bundle", std::string(base.size(), 'q'));
        server.serve("/12/lua", target);
    }
    // `patchHash` is the hash the patch is expected to have, whatever the server then sends.
    // `baseFile` is a name inside `dir` and need not exist.
    engine::DownloadCache::Patch patchAt(const std::string& path, const std::string& patchHash, const char* baseFile) {
        return {server.url(path), patchHash, dir.file(baseFile)};
    }
    testsupport::TempDir dir{"patched-fetch"};
    std::string base, target, patch, hash;
    testsupport::LocalServer server;
    engine::DownloadCache cache;
};

TEST_F(PatchedFetchTest, APatchIsAppliedAndAnyFailureFallsBackToTheWholeFileOnce) {
    const std::string patchHash = engine::Sha256::hash128Hex(patch);
    struct Case {
        const char* what;
        std::function<void(const std::string&)> serve;
        const char* baseFile;
        bool patched;
    };
    // The failures come at different stages: the download is cut or missing, the patch arrives
    // with an extra byte and no longer has `patchHash`, or it arrives intact but its base is wrong
    // or absent.
    const Case cases[] = {
        {"the patch", [&](const std::string& p) { server.serve(p, patch); }, "base.bundle", true},
        {"cut mid-patch", [&](const std::string& p) { server.serveTruncated(p, patch, patch.size() / 2); }, "base.bundle", false},
        {"corrupt patch", [&](const std::string& p) { server.serve(p, patch + "?"); }, "base.bundle", false},
        {"patch missing", [&](const std::string& p) { server.serveStatus(p, 404); }, "base.bundle", false},
        {"another base on disk", [&](const std::string& p) { server.serve(p, patch); }, "other.bundle", false},
        {"base gone", [&](const std::string& p) { server.serve(p, patch); }, "no-such-file", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A path for each case, /patch0 to /patch5, so an answer set up for one is never reused by
        // another.
        const std::string path = "/patch" + std::to_string(n++);
        c.serve(path);
        engine::LogCapture log;
        // /12/lua is shared by all cases; without the reset its hits would add up and the second
        // fall-back would count 2.
        server.resetCounters();
        const std::string url = server.url("/12/lua");
        auto op = cache.fetchPatched(url, hash, patchAt(path, patchHash, c.baseFile));
        ASSERT_TRUE(runUntil([&] { return op->waitForWorker(0.05) && op->isDone(); }));
        ASSERT_TRUE(op->success()) << op->error();
        EXPECT_EQ(op->patched(), c.patched);
        EXPECT_TRUE(op->bundle());
        EXPECT_EQ(testsupport::TempDir::read(cache.cachedPath(url, hash)), target);
        EXPECT_EQ(server.hits(path), 1);
        EXPECT_EQ(server.hits("/12/lua"), c.patched ? 0 : 1);  // the whole file, once, only on failure
        EXPECT_EQ(log.containsSubstring("is not used"), !c.patched);
        // A patched fetch counts the patch alone. After a fall-back the count is only bounded from
        // below, which leaves room for bytes spent on the failed patch.
        if (c.patched) EXPECT_EQ(op->downloadedBytes(), int64_t(patch.size()));
        else EXPECT_GE(op->downloadedBytes(), int64_t(target.size()));
        // The URL and hash are the same in every case, so an entry left here would let the next
        // fetch be answered from the cache without trying its patch.
        cache.remove(url, hash);
        for (const auto& f : dir.list("cache")) EXPECT_EQ(f.find(".part"), std::string::npos) << f;
    }
}

// The worker wakes the transfer time once the patched file is there: the fetch ends in it,
// instead of the loop sleeping to the next frame while the worker runs.
TEST_F(PatchedFetchTest, AnAppliedPatchEndsTheFetchInTheTransferTime) {
    server.serve("/patch", patch);
    auto op = cache.fetchPatched(server.url("/12/lua"), hash, patchAt("/patch", engine::Sha256::hash128Hex(patch), "base.bundle"));
    const int64_t frame = world.time().frameCount;
    // Only the transfer time is run, never runUntil, so the frame count read above shows whether
    // the fetch needed a new frame. The limit of 100 rounds ends the loop if the fetch never
    // completes.
    for (int i = 0; i < 100 && !op->isDone(); ++i)
        world.runTransferTime(std::chrono::steady_clock::now() + std::chrono::seconds(30));
    EXPECT_EQ(world.time().frameCount, frame);
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(op->success() && op->patched()) << op->error();
    EXPECT_FALSE(web.transferring());  // the worker's hold went with it
}

}  // namespace
}  // namespace engineio_test
