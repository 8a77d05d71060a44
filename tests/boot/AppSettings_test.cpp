// Settings file, overrides and derived folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <fstream>

#include "engine/core/Log.h"
#include "host/base/AppSettings.h"

namespace fs = std::filesystem;

// Checks how settings are layered, refused and read. The fixture gives each test its own folder
// and resets the shared settings object to defaults rooted there. Tests then load a file, apply
// overrides and call finish(), which fills the folders and device id from what is set by then. The
// settings object is a singleton, so values put straight into its map are erased again by the test
// that added them.
class AppSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("boot-settings-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        s.resetDefaults(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so a loadFile() that follows sees
    // the whole text. Writing again replaces the earlier file.
    void write(const std::string& text) { std::ofstream(dir / AppSettings::kFileName) << text; }
    fs::path dir;
    AppSettings& s = AppSettings::Instance();
};

TEST_F(AppSettingsTest, FileThenOverridesThenDerivedFolders) {
    write(R"({"platform":"Android","appVersion":"11","contentServerRoot":"https://cdn.test/","adUnit":"u1","debug":true})");
    std::string err;
    ASSERT_TRUE(s.loadFile((dir / AppSettings::kFileName).string(), err)) << err;
    // The file said 11; the override comes later and wins, so 12 is expected below.
    ASSERT_TRUE(s.applyOverride("appVersion=12", err)) << err;
    ASSERT_TRUE(s.applyOverride("deviceId=dev-1", err)) << err;
    s.finish();
    EXPECT_EQ(s.platform, AppPlatform::Android);
    EXPECT_EQ(s.appVersion, "12");
    EXPECT_EQ(s.contentServerRoot, "https://cdn.test/");
    EXPECT_EQ(s.get("adUnit"), "u1");
    // The file holds a JSON boolean, which get() gives back as text.
    EXPECT_EQ(s.get("debug"), "true");
    EXPECT_EQ(s.deviceId, "dev-1");
    EXPECT_EQ(s.packagedDataFolder, dir.string() + "/StreamingAssets");
    EXPECT_EQ(s.builtinResourcesFolder, dir.string() + "/Resources");
}

TEST_F(AppSettingsTest, MissingFileKeepsDefaultsAndMachineIdFillsDevice) {
    std::string err;
    // An absent file is not an error, unlike a damaged one.
    EXPECT_TRUE(s.loadFile((dir / "absent.json").string(), err));
    s.finish();
    EXPECT_EQ(s.platform, AppPlatform::Desktop);
    EXPECT_EQ(s.appVersion, "12");
    // Comparing with machineDeviceId() alone would also pass if both were empty.
    EXPECT_FALSE(s.deviceId.empty());
    EXPECT_EQ(s.deviceId, AppSettings::machineDeviceId());
}

TEST_F(AppSettingsTest, BadInputIsRefusedWithAClearError) {
    struct Case {
        const char* file;        // nullptr: no file, test the override
        const char* override_;
        const char* errorPart;
    };
    // Named, because the table keeps only its c_str() pointer and the string must outlive the
    // loop. The 100000 brackets go far past the limit of 512 levels.
    const std::string deep = "{\"a\":" + std::string(100000, '[');
    const Case cases[] = {
        {"{not json", nullptr, "not valid JSON"},
        {deep.c_str(), nullptr, "nesting deeper than 512 levels"},
        {"[1,2]", nullptr, "JSON object"},
        {R"({"appVersion":[1]})", nullptr, "must be a string"},
        {R"({"platform":"Amiga"})", nullptr, "unknown platform"},
        {nullptr, "novalue", "key=value"},
        {nullptr, "=x", "key=value"},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters so that the deep row does not flood the trace.
        SCOPED_TRACE(std::string(c.file ? c.file : c.override_).substr(0, 40));
        std::string err;
        // The comma operator writes the file first, then yields the result of loadFile().
        bool ok = c.file ? (write(c.file), s.loadFile((dir / AppSettings::kFileName).string(), err))
                         : s.applyOverride(c.override_, err);
        EXPECT_FALSE(ok);
        EXPECT_NE(err.find(c.errorPart), std::string::npos) << err;
    }
}

// Every integer setting reads through one rule: unset or bad gives the fallback, bad with one
// warning naming the key, the value and the range.
TEST_F(AppSettingsTest, IntegerSettingsWithinBoundsAndOneWarningForABadValue) {
    // As the upper bound it stands for no limit, so the warning says "at least 0" instead of
    // naming a range.
    constexpr int64_t kMax = INT64_MAX;
    struct Case {
        const char* value;  // nullptr: unset
        int64_t min, max, fallback, expected;
        const char* warning;  // nullptr: none
    };
    const Case cases[] = {
        {nullptr, 1, 64, 8, 8, nullptr},
        {"", 1, 64, 8, 8, nullptr},
        {"64", 1, 64, 8, 64, nullptr},
        {"1", 1, 64, 8, 1, nullptr},
        {"0", 1, 64, 8, 8, "setting n \"0\" is not a whole number from 1 to 64; 8 is used"},
        {"65", 1, 64, 8, 8, "from 1 to 64"},
        {"8x", 1, 64, 8, 8, "\"8x\""},
        {" 8", 1, 64, 8, 8, "\" 8\""},
        {"8.0", 1, 64, 8, 8, "\"8.0\""},
        {"+8", 1, 64, 8, 8, "\"+8\""},
        {"-1", 0, kMax, 512, 512, "setting n \"-1\" is not a whole number of at least 0; 512 is used"},
        {"99999999999999999999", 0, kMax, 512, 512, "at least 0"},
        {"9223372036854775807", 0, kMax, 512, kMax, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value) s.values["n"] = c.value;
        else s.values.erase("n");
        // A fresh capture for each row, so the count below covers that row's read alone.
        engine::LogCapture log;
        EXPECT_EQ(s.getInteger("n", c.min, c.max, c.fallback), c.expected);
        // Fatal on purpose: the next line reads texts()[0], which must exist.
        ASSERT_EQ(log.texts().size(), c.warning ? 1u : 0u);
        if (c.warning) EXPECT_NE(log.texts()[0].find(c.warning), std::string::npos) << log.texts()[0];
    }
    s.values.erase("n");
    // A number in the settings file reads the same as the text of one.
    write(R"({"maxParallelDownloads": 4})");
    std::string err;
    ASSERT_TRUE(s.loadFile((dir / AppSettings::kFileName).string(), err)) << err;
    EXPECT_EQ(s.getInteger("maxParallelDownloads", 1, 64, 8), 4);
    s.values.erase("maxParallelDownloads");
}
