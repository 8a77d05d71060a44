// The boot order, the configuration it fills, the init-scene bundle choice and the test user.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Camera.h"
#include "engine/io/DownloadCache.h"
#include "engine/io/Preferences.h"
#include "host/ads/AdsServices.h"
#include "host/ads/AppsFlyerSDKInterface.h"
#include "host/ads/GoogleAdsSDK_AdsInterface.h"
#include "host/base/AppSettings.h"
#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/CSharpVersionConfig.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/GameConfig.h"
#include "host/boot/launch/GameEngine.h"
#include "host/boot/TestUserHelper.h"
#include "host/online/FaceBookSDKInit.h"
#include "tests/boot/BootFixture.h"
#include "host/boot/HostPlatform.h"

namespace {

// The lines of the capture starting with each prefix, in this order.
void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& prefixes) {
    // Only moves forward, so other lines may stand between the matches but one line cannot serve
    // two prefixes. With lines A, B, C the prefixes A, C pass (pos goes to 1, then 3), while C, A
    // fail because nothing is left after C.
    size_t pos = 0;
    for (const auto& p : prefixes) {
        while (pos < lines.size() && lines[pos].rfind(p, 0) != 0) ++pos;
        ASSERT_LT(pos, lines.size()) << "missing or out of order: " << p;
        ++pos;
    }
}

}  // namespace

using BootSequenceTest = BootFixture;

// Boots with no stored preferences on the desktop platform, where the release is read from the
// data folder through file URLs.
TEST_F(BootSequenceTest, FirstRunFillsTheConfigurationAndRunsTheInitScript) {
    boot();
    const std::string root = "file://" + data();  // data() is absolute: "file:///tmp/..."
    auto& cfg = GameBootConfig::Instance();
    EXPECT_EQ(cfg.CSharpVersionWebUrl, root + "/Resources/CSharpVersionConfig.json");
    EXPECT_EQ(cfg.WebUrlRoot, root + "/AAALocalWebTest/Android/");
    // The release root is the web root plus the app version, here "12/".
    EXPECT_EQ(cfg.ResUrlRoot, cfg.WebUrlRoot + "12/");
    EXPECT_EQ(cfg.LocalStreamingAssetsBundlePathRoot, data("StreamingAssets/LocalWeb/"));
    EXPECT_EQ(cfg.LocalStreamingAssetsBundleWebUrlRoot, root + "/StreamingAssets/LocalWeb/");
    // No manifest was stored by an earlier run, so only the packaged one is there.
    EXPECT_EQ(cfg.mOldWebAssetBundleHotUpdateConfig, nullptr);
    ASSERT_NE(cfg.mResourcesAssetBundleHotUpdateConfig, nullptr);
    EXPECT_TRUE(cfg.mResourcesAssetBundleHotUpdateConfig->mInitSceneWebItemDic.Contains("initscene"));
    EXPECT_EQ(cfg.mTestUserId, kDevice);
    // The device id was not just used but also kept in the preferences for the next run.
    EXPECT_EQ(engine::Preferences::current()->getString("TestUserId"), kDevice);

    // Prefixes are compared character by character, so the odd spelling and the spaces at the end
    // must match what the boot logs.
    expectInOrder(log_->texts(), {"当前平台: LinuxDesktop", "ResUrlRoot: " + cfg.ResUrlRoot, std::string("mTestUserId: ") + kDevice,
                                  "Platform: LinuxDesktop", "RemoteWebUrlRoot: " + cfg.WebUrlRoot,
                                  "LocalBundlePath: " + cfg.LocalStreamingAssetsBundlePathRoot,
                                  "LocalWebUrlRoot: " + cfg.LocalStreamingAssetsBundleWebUrlRoot,
                                  "CSharpVersionWebUrl: " + cfg.CSharpVersionWebUrl,
                                  "AssetBundleConfig.Instance.mOldWebBundleConfig is NUll ",
                                  "LoadInitScene In LocalStreamCache "});

    // The engine-level start-up settings and what the boot component created.
    EXPECT_EQ(world_->time().targetFrameRate, 30);
    EXPECT_TRUE(world_->time().runInBackground);
    EXPECT_TRUE(GameConfig::Instance()->orUseAssetBundle);
    EXPECT_EQ(GameConfig::Instance()->m_nThemeTestType, -1);
    EXPECT_NE(AppsFlyerSDKInterface::readOnlyInstance(), nullptr);
    EXPECT_NE(FaceBookSDKInit::readOnlyInstance(), nullptr);
    EXPECT_NE(GoogleAdsSDK_AdsInterface::readOnlyInstance(), nullptr);
    engine::SceneObject* bootObject = GameEngine::Instance()->sceneObject();
    engine::SceneObject* notifications = bootObject->find("NotificationsManager");
    ASSERT_NE(notifications, nullptr);
    // The fixture's NotificationsManager.json says inactive, so the boot must have switched the
    // object on.
    EXPECT_TRUE(notifications->activeSelf());
    engine::Camera* cam = world_->mainCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->clearFlags, engine::CameraClear::Skybox);
    EXPECT_EQ(cam->backgroundColor, glm::vec4(0, 0, 0, 1));
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 600);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, -2000);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 2000);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
}

// Sets the fields directly after the fixture's finish() and calls Init() itself; no scene is
// booted, as only the derived URLs are of interest.
TEST_F(BootSequenceTest, AndroidUsesTheContentServerRootSetting) {
    auto& s = AppSettings::Instance();
    s.platform = AppPlatform::Android;
    s.contentServerRoot = "https://cdn.example.test/root";  // no "/" at the end: one is added
    GameBootConfig::Instance().Init();
    auto& cfg = GameBootConfig::Instance();
    EXPECT_EQ(cfg.WebUrlRoot, "https://cdn.example.test/root/orbitjoy-android/");
    EXPECT_EQ(cfg.CSharpVersionWebUrl, "https://cdn.example.test/root/orbitjoy-android/CSharpVersionConfig.json");
    // Built in steps: the root gains its "/", then the platform folder, then the app version
    // "12/".
    EXPECT_EQ(cfg.ResUrlRoot, "https://cdn.example.test/root/orbitjoy-android/12/");
    EXPECT_TRUE(log_->contains("Platform: Android"));
}

// Which copy of the init-scene bundle the boot opens, by what the preferences hold.
struct StoredCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    std::function<std::string(const std::string& releaseManifest)> stored;  // empty: no preference
    // True expects the web cache line and no packaged line; false expects the reverse.
    bool webCache;
    // Whether the boot reports that it has no usable stored manifest. This is separate from
    // webCache: a manifest can be accepted while its bundle is not cached.
    bool nullLine;
};

class InitSceneSourceTest : public BootFixture, public testing::WithParamInterface<StoredCase> {};

TEST_P(InitSceneSourceTest, PicksCacheOrPackagedCopy) {
    const StoredCase& c = GetParam();
    // An empty function leaves the preference unset, which is the first-run row.
    if (c.stored) {
        std::string manifest = testsupport::TempDir::read(data("AAALocalWebTest/Android/12/AssetBundleHotUpdateConfig.json"));
        // Must be stored before boot(), which reads it to choose the copy.
        engine::Preferences::current()->setString("HotUpdateConfig.json.db", c.stored(manifest));
        engine::Preferences::current()->save();
    }
    boot();
    EXPECT_EQ(log_->contains("LoadInitScene In WebCache "), c.webCache);
    // Together with the line above this demands exactly one of the two sources.
    EXPECT_EQ(log_->contains("LoadInitScene In LocalStreamCache "), !c.webCache);
    EXPECT_EQ(log_->contains("AssetBundleConfig.Instance.mOldWebBundleConfig is NUll "), c.nullLine);
}

namespace {
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains the searched text
    // is not replaced again: "aba" with "a" to "aa" gives "aabaa". The searched text must not be
    // empty, or the loop would not end.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}
}  // namespace

// The web cache is chosen only when the stored manifest parses, is for app version 12, lists the
// init scene and has that bundle cached. Each row after the second breaks one of these. A wrong
// version, a missing entry or damaged text counts as no manifest at all; an uncached bundle does
// not.
INSTANTIATE_TEST_SUITE_P(
    Rows, InitSceneSourceTest,
    testing::Values(
        StoredCase{"FirstRun", nullptr, false, true},
        // The packaged copy always counts as cached, so a current stored manifest goes the web way.
        StoredCase{"StoredForThisVersion", [](const std::string& m) { return m; }, true, false},
        StoredCase{"StoredForAnOlderVersion",
                   [](const std::string& m) { return replaceAll(m, "\"nCSharpVersion\": \"12\"", "\"nCSharpVersion\": \"11\""); },
                   false, true},
        StoredCase{"StoredWithoutInitScene", [](const std::string&) { return R"({"nCSharpVersion": "12"})"; }, false, true},
        StoredCase{"StoredEntryNotCached",
                   [](const std::string&) {
                       // Version and entry are acceptable, but nothing with this hash was ever
                       // downloaded. The manifest is therefore kept, without the null line, and
                       // the packaged copy is opened.
                       return R"({"nCSharpVersion": "12", "mInitSceneWebItemDic": {"initscene": {"bundleName": "initscene",
                           "mHash": "00000000000000000000000000000001",
                           "bundleNameWithHash": "initscene_00000000000000000000000000000001"}}})";
                   },
                   false, false},
        StoredCase{"StoredButDamaged", [](const std::string&) { return "{not json"; }, false, true}),
    [](const testing::TestParamInfo<StoredCase>& i) { return std::string(i.param.name); });

using TestUserTest = BootFixture;

TEST_F(TestUserTest, BlankIdsAreReplacedByTheDeviceIdentifierAndSaved) {
    struct Case {
        const char* stored;  // nullptr: no preference
        const char* expected;
    };
    // Absent, empty and whitespace-only ids all count as blank; a real id is left alone.
    const Case cases[] = {{nullptr, kDevice}, {"", kDevice}, {" \t ", kDevice}, {"keep-me", "keep-me"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::string("\"") + c.stored + "\"" : std::string("absent"));
        auto* prefs = engine::Preferences::current();
        // The row before left an id behind, which would hide the absent case.
        prefs->deleteKey("TestUserId");
        if (c.stored) prefs->setString("TestUserId", c.stored);
        // Saved here so that the check for unsaved changes below speaks only of what
        // GetTestUserId() wrote.
        prefs->save();
        EXPECT_EQ(TestUserHelper::Instance().GetTestUserId(), c.expected);
        EXPECT_FALSE(prefs->hasUnsavedChanges());
        EXPECT_EQ(prefs->getString("TestUserId"), c.expected);
    }
}

TEST_F(TestUserTest, TestUserNeedsAnExactListedIdOrTheConsoleFlag) {
    struct Case {
        std::vector<std::string> testUsers;
        bool haveVersionFile;
        bool openDebugTest;
        bool expected;
    };
    // The flag is enough by itself. Without it the device id "Dev-1" must be in the list of a
    // version file that is present, in the same letter case.
    const Case cases[] = {
        {{"x", kDevice}, true, false, true},
        {{"dev-1", "DEV-1"}, true, false, false},  // letter case matters
        {{}, true, false, false},
        {{}, true, true, true},
        {{kDevice}, false, false, false},  // no accepted version file yet: only the flag counts
        {{kDevice}, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.testUsers.size() << " users, file " << c.haveVersionFile << ", flag "
                                        << c.openDebugTest);
        auto& cfg = GameBootConfig::Instance();
        // Dropped for every row, so that a row without a version file does not see the one before.
        // In such rows the listed users reach no configuration.
        cfg.mCSharpVersionConfig.reset();
        if (c.haveVersionFile) {
            cfg.mCSharpVersionConfig = std::make_shared<CSharpVersionConfig>();
            cfg.mCSharpVersionConfig->testUsers = c.testUsers;
        }
        cfg.bOpenDebugTest = c.openDebugTest;
        EXPECT_EQ(GameConfig::orTestUser(), c.expected);
    }
}

TEST_F(BootSequenceTest, ACachedInitSceneThatCannotBeOpenedFallsBackToThePackagedCopy) {
    // A newer init-scene bundle downloaded earlier (not the packaged one), whose cached copy is
    // damaged while the server copy is gone: the boot still starts from the packaged copy.
    const std::string common = releaseFile("common");
    // The file name ends in the 32 characters of the bundle's hash.
    const std::string hash = common.substr(common.size() - 32);
    const std::string newer = data("AAALocalWebTest/Android/12/initscene_" + hash);
    // Borrowing the bytes of "common" gives a real file whose name carries its own hash, and one
    // that differs from the packaged init scene.
    std::filesystem::copy_file(common, newer);
    // Written for version 12 with an init-scene entry, so the boot accepts the manifest and tries
    // the cached copy.
    const std::string stored = std::string(R"({"nCSharpVersion": "12", "mInitSceneWebItemDic": {"initscene": {"bundleName": "initscene", "mHash": ")") +
                               hash + R"(", "bundleNameWithHash": "initscene_)" + hash + R"("}}})";
    engine::Preferences::current()->setString("HotUpdateConfig.json.db", stored);
    engine::Preferences::current()->save();
    // boot() has not run yet, so the configuration is filled here before the item is asked for its
    // URL.
    GameBootConfig::Instance().Init();
    auto item = AssetBundleHotUpdateConfig::Parse(stored)->mInitSceneWebItemDic.Find("initscene");
    auto fetch = HostPlatform::Instance().downloadCacheInUse()->fetch(item->GetUrl(), item->mHash);
    // The download needs frames to finish; the world has no boot object yet, so stepping it does
    // not start the app.
    ASSERT_TRUE(runUntil([&] { return fetch->isDone(); }));
    ASSERT_TRUE(fetch->success()) << fetch->error();
    // Lets go of the finished download before its cached file is overwritten.
    fetch.reset();
    const std::string cached = HostPlatform::Instance().downloadCacheInUse()->cachedPath(item->GetUrl(), item->mHash);
    ASSERT_FALSE(cached.empty());
    // Overwrites the file in place, so the manifest still points at a cached copy and the failure
    // comes only when it is opened.
    std::ofstream(cached, std::ios::binary | std::ios::trunc) << "damaged";
    // With the server copy gone, a new download cannot repair the cache, which leaves the packaged
    // copy as the only way to start.
    std::filesystem::remove(newer);

    boot();  // asserts the init script ran
    EXPECT_TRUE(log_->contains("LoadInitScene: the cached init-scene bundle did not open; the packaged copy is used"));
    EXPECT_TRUE(log_->contains("LoadInitScene In LocalStreamCache "));
    // The web cache line must be missing although that copy was tried first: the log names the
    // source that was used in the end.
    EXPECT_FALSE(log_->contains("LoadInitScene In WebCache "));
}

// The service layers run on the platform's web requests: its Close stops them first, and none is
// made again until they are opened for a new run.
TEST_F(BootSequenceTest, ClosingThePlatformStopsTheServiceLayers) {
    AdsServices::Instance().Open();  // an earlier test's platform closed them
    ASSERT_TRUE(AdsServices::Instance().ads());
    // The platform is closed in the middle of the test, with the world still alive, so it can be
    // opened on the same world again below.
    HostPlatform::Instance().Close();
    EXPECT_FALSE(AdsServices::Instance().ads());
    // Allows the services again but does not make them; they are asked for only after the platform
    // is open. The fixture's TearDown closes this second run.
    AdsServices::Instance().Open();
    std::string error;
    ASSERT_TRUE(HostPlatform::Instance().Open(*world_, error)) << error;
    EXPECT_TRUE(AdsServices::Instance().ads());
}
