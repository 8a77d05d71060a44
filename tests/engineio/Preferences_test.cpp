// Preferences: values survive Save and reopen; a damaged file is reported and rebuilt.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "tests/support/TempDir.h"

using engine::Preferences;
using testsupport::TempDir;

TEST(Preferences, ValuesSurviveSaveAndReopen) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    const std::string awkwardKey = "k'); DROP TABLE prefs; --";
    const std::string manifest = "{\"nCSharpVersion\": \"12\", \"text\": \"中文 ✓\"}\n";
    {
        Preferences p(path);
        EXPECT_FALSE(p.HasKey("TestUserId"));
        EXPECT_EQ(p.GetString("TestUserId", "fallback"), "fallback");
        p.SetString("TestUserId", "device-1");
        p.SetString("HotUpdateConfig.json.db", manifest);
        p.SetString(awkwardKey, "");
        p.SetString("gone", "x");
        EXPECT_EQ(p.GetString("TestUserId"), "device-1");  // visible before saving
        ASSERT_TRUE(p.Save());
        p.DeleteKey("gone");
        ASSERT_TRUE(p.Save());

        // A second connection sees exactly what Save committed.
        Preferences reader(path);
        EXPECT_EQ(reader.GetString("HotUpdateConfig.json.db"), manifest);
        EXPECT_TRUE(reader.HasKey(awkwardKey));
        EXPECT_FALSE(reader.HasKey("gone"));
        EXPECT_FALSE(p.hasUnsavedChanges());

        // Storing the stored value again leaves nothing to commit; a change undone before
        // saving still saves the value last set.
        p.SetString("HotUpdateConfig.json.db", manifest);
        EXPECT_FALSE(p.hasUnsavedChanges());
        p.SetString("TestUserId", "device-2");
        p.SetString("TestUserId", "device-1");
        EXPECT_TRUE(p.hasUnsavedChanges());
        ASSERT_TRUE(p.Save());
    }
    Preferences reopened(path);
    EXPECT_EQ(reopened.GetString("TestUserId"), "device-1");
    EXPECT_EQ(reopened.GetString("HotUpdateConfig.json.db"), manifest);
    EXPECT_EQ(reopened.GetString(awkwardKey, "absent"), "");
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_TRUE(reopened.damagedFileMovedTo().empty());

    reopened.DeleteAll();
    ASSERT_TRUE(reopened.Save());
    EXPECT_FALSE(Preferences(path).HasKey("TestUserId"));
}

TEST(Preferences, DamagedFileIsReportedMovedAsideAndRebuilt) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string header = std::string("SQLite format 3") + '\0';
    const Case cases[] = {
        {"not a database at all", std::string(3000, 'x')},
        {"database header over garbage pages", header + std::string(8192, '\x5a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.write("prefs.db", c.bytes);
        engine::LogCapture log;
        {
            Preferences p(path);
            EXPECT_TRUE(log.containsSubstring("Preferences: damaged database"));
            EXPECT_TRUE(p.isOpen());
            EXPECT_FALSE(p.HasKey("TestUserId"));
            ASSERT_FALSE(p.damagedFileMovedTo().empty());
            EXPECT_EQ(TempDir::read(p.damagedFileMovedTo()), c.bytes);  // kept for inspection
            p.SetString("TestUserId", "fresh");
            ASSERT_TRUE(p.Save());
        }
        log.clear();
        Preferences again(path);
        EXPECT_EQ(again.GetString("TestUserId"), "fresh");
        EXPECT_FALSE(log.containsSubstring("damaged"));
    }
}
