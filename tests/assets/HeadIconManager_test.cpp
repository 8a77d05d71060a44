// Head icons against a local server: the profile picture address, the cache, built-in
// avatars from the "global" bundle, blank names and failed downloads.
#include "engine/render/Texture.h"
#include "host/assets/HeadIconManager.h"
#include "tests/assets/AssetsFixture.h"

namespace assets_test {
namespace {

// Runs the head icon routine against a local HTTP server and checks four things after a request:
// the texture handed back, the cache entry, the server's hit count and the log. SetUp points the
// manager's root at the server's /pics/, so the user id "1234" ends up at /pics/1234/picture.
// request() drives one routine to its end, which lets a test read as a plain sequence of requests.
// The hit count is what tells a cached answer from a new download, and the images have known sizes
// so that a width proves which one arrived.
std::string png(int w, int h) {
    // Four bytes per pixel, so 4x4 takes 64 bytes. They are all 200, as only the size of the
    // picture is checked.
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 200);
    auto bytes = engine::Texture::EncodePng(w, h, rgba);
    return std::string(bytes.begin(), bytes.end());
}

class HeadIconTest : public AssetsFixture {
protected:
    void SetUp() override {
        // The base goes first: it makes the world current and creates the web request system
        // before the manager is asked for.
        AssetsFixture::SetUp();
        icons_ = HeadIconManager::Instance();
        icons_->mProfilePictureRoot = server_.url("/pics/");
    }

    // Runs one request to its end; returns what the callback got (and whether it was called).
    std::pair<bool, engine::Texture*> request(const std::string& avatar) {
        bool called = false;
        engine::Texture* got = nullptr;
        // The callback writes to locals by reference, so the routine has to end inside this
        // function. This is EXPECT rather than ASSERT because a fatal assertion cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(runToEnd(icons_->AsyncRequestOrUpdateHeadIcon(avatar, [&](engine::Texture* t) {
            called = true;
            got = t;
        })));
        // Both values are needed: {true, nullptr} means the routine reported no picture, {false,
        // nullptr} that it never reported.
        return {called, got};
    }

    HeadIconManager* icons_ = nullptr;
};

TEST(HeadIconAddress, UserIdsGoUnderTheProfileRootAndUrlsStayAsTheyAre) {
    struct Case {
        const char* avatar;
        const char* root;
        const char* address;
    } cases[] = {
        {"1234567", "https://graph.example/", "https://graph.example/1234567/picture?width=128&height=128"},
        {"1234567", "https://graph.example", "https://graph.example/1234567/picture?width=128&height=128"},
        {"http://cdn.example/a.png", "https://graph.example/", "http://cdn.example/a.png"},
        {"file:///tmp/a.png", "https://graph.example/", "file:///tmp/a.png"},
        {"see https://cdn.example/a.png", "https://graph.example/", "see https://cdn.example/a.png"},
        // A user id stays one path segment whatever it holds.
        {"../admin?x=1", "https://graph.example/", "https://graph.example/..%2Fadmin%3Fx%3D1/picture?width=128&height=128"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.avatar);
        EXPECT_EQ(HeadIconManager::GetRequestAddress(c.avatar, c.root), c.address);
    }
}

TEST_F(HeadIconTest, UserIdIsDownloadedOnceAndThenServedFromTheCache) {
    server_.serve("/pics/1234/picture", png(128, 128), "image/png");
    engine::LogCapture log;
    auto [called, first] = request("1234");
    ASSERT_TRUE(called);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 128);
    EXPECT_EQ(server_.hits("/pics/1234/picture"), 1);
    EXPECT_TRUE(log.contains("Web URL 第一次加载URL图片: 1234"));
    EXPECT_TRUE(log.contains("Web URL 图片被缓存: 1234"));

    auto [calledAgain, second] = request("1234");
    EXPECT_TRUE(calledAgain);
    // The same pointer, not just an equal picture: the cache hands out the texture itself, so
    // destroying it affects later requests, as the next step shows.
    EXPECT_EQ(second, first);
    EXPECT_EQ(server_.hits("/pics/1234/picture"), 1);
    EXPECT_TRUE(log.contains("Web URL 加载缓存的URL图片: 1234"));

    // A cached texture destroyed meanwhile is fetched again.
    engine::Object::destroyImmediate(first);
    // Drops the lines of the first two requests so they cannot satisfy the checks on the third.
    log.clear();
    auto [calledThird, third] = request("1234");
    EXPECT_TRUE(calledThird);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_EQ(server_.hits("/pics/1234/picture"), 2);
    EXPECT_TRUE(log.contains("Web URL 加载缓存的URL图片是Null的: 1234"));
    // The dead entry is replaced under the same key. at() throws if the key is gone, which also
    // fails the test.
    EXPECT_EQ(icons_->mCacheTexDic.at("1234").get(), third);
}

TEST_F(HeadIconTest, FailedDownloadsReportNoneAndLeaveNoEntry) {
    // Two kinds of failure: an HTTP error status, and a transfer that succeeds but whose body does
    // not decode as an image.
    server_.serveStatus("/missing.png", 404);
    server_.serve("/notpng.png", "plain text");
    for (const std::string path : {"/missing.png", "/notpng.png"}) {
        SCOPED_TRACE(path);
        const std::string url = server_.url(path);
        engine::LogCapture log;
        for (int attempt = 1; attempt <= 2; ++attempt) {
            auto [called, got] = request(url);
            EXPECT_TRUE(called);
            EXPECT_EQ(got, nullptr);
            EXPECT_EQ(server_.hits(path), attempt);  // no entry, so the next request tries again
        }
        EXPECT_EQ(icons_->mCacheTexDic.count(url), 0u);
        // A failed picture is an ordinary event, so nothing may be logged at Error level.
        for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
    // No callback given: the result is only cached.
    server_.serve("/ok.png", png(4, 4), "image/png");
    EXPECT_TRUE(runToEnd(icons_->AsyncRequestOrUpdateHeadIcon(server_.url("/ok.png"), nullptr)));
    EXPECT_EQ(icons_->mCacheTexDic.count(server_.url("/ok.png")), 1u);
}

TEST_F(HeadIconTest, BuiltInAvatarsComeFromTheGlobalBundleAndAreNeverCached) {
    // The bundle is registered before the first request. The text entry is there so that one
    // avatar name resolves to something that is not a texture.
    manager_->SaveBundleToDic("global", openBundle("global", {{"assets/resourceabs/headicon/touxiang_3.png", png(8, 8)},
                                                             {"assets/resourceabs/headicon/touxiang_text.txt", "x"}}));
    auto [called, got] = request("touxiang_3");
    EXPECT_TRUE(called);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->width(), 8);
    EXPECT_TRUE(icons_->mCacheTexDic.empty());
    // No hits means the name was not taken for a user id and looked up under the profile root.
    EXPECT_EQ(server_.totalHits(), 0);

    // A null logLine asserts nothing about the log. An asset that is absent must be named in it.
    struct Case {
        const char* avatar;
        const char* logLine;  // expected error line, or nullptr
    } none[] = {{"touxiang_text", nullptr}, {"touxiang_99", "此 资源名 未找到 ！！！: HeadIcon/touxiang_99"}};
    for (const auto& c : none) {
        SCOPED_TRACE(c.avatar);
        engine::LogCapture log;
        auto [calledNone, result] = request(c.avatar);
        EXPECT_TRUE(calledNone);
        EXPECT_EQ(result, nullptr);
        if (c.logLine) EXPECT_TRUE(log.contains(c.logLine));
    }
    EXPECT_TRUE(icons_->mCacheTexDic.empty());
}

TEST_F(HeadIconTest, DownloadThatOutlivesTheManagerStillReports) {
    server_.serve("/pics/77/picture", png(2, 2), "image/png");
    // Stays 0 if the callback never runs and becomes -1 if it runs without a texture, so the three
    // outcomes can be told apart.
    int width = 0;
    auto h = runner_->startRoutine(icons_->AsyncRequestOrUpdateHeadIcon("77", [&](engine::Texture* t) {
        width = t ? t->width() : -1;
    }));
    // The routine was started on runner_, so it survives the manager's scene object. From here on
    // icons_ must not be used.
    engine::Object::destroyImmediate(icons_->sceneObject());
    runUntil([&] { return h->finished(); });
    EXPECT_EQ(width, 2);
}

TEST_F(HeadIconTest, BlankAvatarReportsNoneAtOnce) {
    for (const char* blank : {"", "   ", "\t\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(blank));
        bool called = false;
        // A non-null marker that is never dereferenced: finding nullptr later proves that the
        // callback wrote it.
        engine::Texture* got = reinterpret_cast<engine::Texture*>(1);
        // startRoutine runs the routine up to its first wait, and a blank name ends before any
        // wait.
        auto h = runner_->startRoutine(icons_->AsyncRequestOrUpdateHeadIcon(blank, [&](engine::Texture* t) {
            called = true;
            got = t;
        }));
        EXPECT_TRUE(called);  // before any frame ran
        EXPECT_EQ(got, nullptr);
        EXPECT_TRUE(h->finished());
    }
    EXPECT_EQ(server_.totalHits(), 0);
}

}  // namespace
}  // namespace assets_test
