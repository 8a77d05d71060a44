// The three copies of the manifest: a download is stored only when it parses, and a stored or
// built-in copy that cannot be parsed is treated as absent and logged.
#include <gtest/gtest.h>

#include "engine/io/BuiltinResources.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "host/boot/AssetBundleConfig.h"
#include "tests/support/TempDir.h"

namespace {

// Checks how AssetBundleConfig takes in a manifest from a download, from the copy in the
// preferences and from the built-in resource. Each test starts with a preferences file in its own
// temporary folder and a reset singleton. A good download must become the current manifest and be
// stored, while a bad one must leave both as they were. A stored or built-in copy that is damaged
// must give null and a log line naming it.
const char* kGood =
    "{\"nCSharpVersion\":\"12\",\"mInitSceneWebItemDic\":{\"initscene\":{\"bundleName\":\"initscene\","
    "\"mHash\":\"0123456789abcdef0123456789abcdef\",\"bundleNameWithHash\":\"initscene_0123456789abcdef0123456789abcdef\","
    "\"bUpdate\":true}},   \"mThemeWebItemDic\":{}}";

struct ManifestCopies : ::testing::Test {
    testsupport::TempDir dir{"manifest-test"};
    std::unique_ptr<engine::Preferences> prefs;
    void SetUp() override {
        prefs = std::make_unique<engine::Preferences>(dir.file("prefs.db"));
        // The config is one object for the whole process, so a manifest accepted by one test would
        // otherwise still be current in the next.
        AssetBundleConfig::Instance().Reset();
    }
    void TearDown() override {
        AssetBundleConfig::Instance().Reset();
        // Folder and cache are process-wide too. They are put back because the folder set by a
        // test lies in its temporary directory.
        engine::BuiltinResources::setFolder({});
        engine::BuiltinResources::clearCache();
    }
    void reopen() {
        // The old object goes first, so the file is closed before it is opened again. Assigning
        // directly would build the second object while the first still existed.
        prefs.reset();
        prefs = std::make_unique<engine::Preferences>(dir.file("prefs.db"));
    }
};

TEST_F(ManifestCopies, DownloadedManifestIsStoredExactlyAsReceivedAndSurvivesARestart) {
    auto& config = AssetBundleConfig::Instance();
    std::string error;
    auto accepted = config.AcceptDownloadedManifest(kGood, &error, prefs.get());
    ASSERT_NE(accepted, nullptr) << error;
    EXPECT_EQ(config.mAssetBundleHotUpdateConfig, accepted);

    reopen();
    // The three spaces before mThemeWebItemDic in kGood are there to be kept; writing the parsed
    // manifest out again would not reproduce them.
    EXPECT_EQ(prefs->GetString("HotUpdateConfig.json.db"), kGood);  // not re-encoded
    auto stored = AssetBundleConfig::LoadStoredManifest(prefs.get());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->ToJson(), accepted->ToJson());
}

TEST_F(ManifestCopies, BadDownloadIsRefusedAndTheStoredCopyKept) {
    auto& config = AssetBundleConfig::Instance();
    ASSERT_NE(config.AcceptDownloadedManifest(kGood, nullptr, prefs.get()), nullptr);
    // Keeping the pointer lets the check below notice a replacement even by a manifest with equal
    // content.
    auto previous = config.mAssetBundleHotUpdateConfig;
    // One truncated text, one that is no JSON at all, and one that is valid JSON with a number
    // where mHash needs a string.
    for (const char* bad : {"{\"nCSharpVersion\":", "<html>502</html>", "{\"mInitSceneWebItemDic\":{\"a\":{\"mHash\":1}}}"}) {
        SCOPED_TRACE(bad);
        engine::LogCapture log;
        std::string error;
        EXPECT_EQ(config.AcceptDownloadedManifest(bad, &error, prefs.get()), nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(log.containsSubstring("the downloaded manifest is refused and not stored"));
        EXPECT_EQ(config.mAssetBundleHotUpdateConfig, previous);
        EXPECT_EQ(prefs->GetString("HotUpdateConfig.json.db"), kGood);
    }
}

TEST_F(ManifestCopies, UnreadableStoredOrBuiltInCopyIsTreatedAsAbsent) {
    EXPECT_EQ(AssetBundleConfig::LoadStoredManifest(prefs.get()), nullptr);  // first run: nothing, nothing logged

    prefs->SetString("HotUpdateConfig.json.db", "{broken");
    engine::LogCapture log;
    EXPECT_EQ(AssetBundleConfig::LoadStoredManifest(prefs.get()), nullptr);
    EXPECT_TRUE(log.containsSubstring("stored manifest \"HotUpdateConfig.json.db\" cannot be read"));

    engine::BuiltinResources::setFolder(dir.path());
    // Needed after each change of folder or file, or an earlier lookup could still be answered
    // from the cache.
    engine::BuiltinResources::clearCache();
    log.clear();
    EXPECT_EQ(AssetBundleConfig::LoadBuiltinManifest(), nullptr);
    EXPECT_TRUE(log.containsSubstring("built-in manifest \"AssetBundleHotUpdateConfig_Android\" is missing"));

    // This is valid JSON with an array as root, so the copy must be reported as unreadable and no
    // longer as missing.
    dir.write("AssetBundleHotUpdateConfig_Android.json", "[1,2]");
    engine::BuiltinResources::clearCache();
    log.clear();
    EXPECT_EQ(AssetBundleConfig::LoadBuiltinManifest(), nullptr);
    EXPECT_TRUE(log.containsSubstring("built-in manifest \"AssetBundleHotUpdateConfig_Android\" cannot be read"));

    dir.write("AssetBundleHotUpdateConfig_Android.json", kGood);
    engine::BuiltinResources::clearCache();
    auto builtin = AssetBundleConfig::LoadBuiltinManifest();
    ASSERT_NE(builtin, nullptr);
    EXPECT_NE(AssetBundleHotUpdateConfig::GetHotUpdateItem(builtin->mInitSceneWebItemDic, "InitScene"), nullptr);
}

}  // namespace
