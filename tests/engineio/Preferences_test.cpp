// Preferences: values survive save and reopen; a damaged file is reported and rebuilt, one that
// cannot be opened for another reason is reported and left alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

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
        EXPECT_FALSE(p.hasKey("TestUserId"));
        EXPECT_EQ(p.getString("TestUserId", "fallback"), "fallback");
        p.setString("TestUserId", "device-1");
        p.setString("HotUpdateConfig.json.db", manifest);
        p.setString(awkwardKey, "");
        p.setString("gone", "x");
        EXPECT_EQ(p.getString("TestUserId"), "device-1");  // visible before saving
        ASSERT_TRUE(p.save());
        p.deleteKey("gone");
        ASSERT_TRUE(p.save());

        // A second connection sees exactly what Save committed.
        Preferences reader(path);
        EXPECT_EQ(reader.getString("HotUpdateConfig.json.db"), manifest);
        EXPECT_TRUE(reader.hasKey(awkwardKey));
        EXPECT_FALSE(reader.hasKey("gone"));
        EXPECT_FALSE(p.hasUnsavedChanges());

        // Storing the stored value again leaves nothing to commit; a change undone before
        // saving still saves the value last set.
        p.setString("HotUpdateConfig.json.db", manifest);
        EXPECT_FALSE(p.hasUnsavedChanges());
        p.setString("TestUserId", "device-2");
        p.setString("TestUserId", "device-1");
        EXPECT_TRUE(p.hasUnsavedChanges());
        ASSERT_TRUE(p.save());
    }
    Preferences reopened(path);
    EXPECT_EQ(reopened.getString("TestUserId"), "device-1");
    EXPECT_EQ(reopened.getString("HotUpdateConfig.json.db"), manifest);
    EXPECT_EQ(reopened.getString(awkwardKey, "absent"), "");
    EXPECT_FALSE(reopened.hasKey("gone"));
    EXPECT_TRUE(reopened.damagedFileMovedTo().empty());

    reopened.deleteAll();
    ASSERT_TRUE(reopened.save());
    EXPECT_FALSE(Preferences(path).hasKey("TestUserId"));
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
            EXPECT_FALSE(p.hasKey("TestUserId"));
            ASSERT_FALSE(p.damagedFileMovedTo().empty());
            EXPECT_EQ(TempDir::read(p.damagedFileMovedTo()), c.bytes);  // kept for inspection
            p.setString("TestUserId", "fresh");
            ASSERT_TRUE(p.save());
        }
        log.clear();
        Preferences again(path);
        EXPECT_EQ(again.getString("TestUserId"), "fresh");
        EXPECT_FALSE(log.containsSubstring("damaged"));
    }
}

// A file that cannot be opened for any reason but damage stays where it is, with what it
// holds: the store does not open and says why. Permissions do not bind root, so those rows
// only run for other users; a folder in the file's place fails for everyone.
TEST(Preferences, FileThatCannotBeOpenedIsReportedAndLeftInPlace) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        bool needsNonRoot;
        std::function<void(const std::string& path, const std::string& folder)> spoil, mend;
        const char* reason;
    };
    const auto perms = [](const std::string& p, fs::perms to) { fs::permissions(p, to); };
    const Case cases[] = {
        {"a folder where the file should be", false,
         [](const std::string& path, const std::string&) {
             fs::remove(path);
             fs::create_directory(path);
         },
         nullptr, "Is a directory"},
        {"a file without read permission", true,
         [&](const std::string& path, const std::string&) { perms(path, fs::perms::none); },
         [&](const std::string& path, const std::string&) { perms(path, fs::perms::owner_read | fs::perms::owner_write); },
         "Permission denied"},
        {"a read-only folder", true,
         [&](const std::string&, const std::string& folder) {
             perms(folder, fs::perms::owner_read | fs::perms::owner_exec);
         },
         [&](const std::string&, const std::string& folder) { perms(folder, fs::perms::owner_all); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && ::geteuid() == 0) continue;
        TempDir dir;
        const std::string folder = dir.file("prefs");
        const std::string path = folder + "/prefs.db";
        {
            Preferences p(path);
            p.setString("TestUserId", "kept");
            ASSERT_TRUE(p.save());
        }
        c.spoil(path, folder);
        const auto before = dir.list("prefs");
        engine::LogCapture log;
        {
            Preferences p(path);
            EXPECT_FALSE(p.isOpen());
            EXPECT_NE(p.openError().find(c.reason), std::string::npos) << p.openError();
            EXPECT_FALSE(p.hasKey("TestUserId"));
            EXPECT_TRUE(p.damagedFileMovedTo().empty());
            p.setString("TestUserId", "new");
            EXPECT_FALSE(p.save());  // nothing written over it
        }
        EXPECT_TRUE(log.containsSubstring("Preferences: cannot open '" + path + "'"));
        EXPECT_FALSE(log.containsSubstring("damaged"));
        EXPECT_FALSE(log.containsSubstring("removed"));
        if (c.mend) c.mend(path, folder);
        EXPECT_EQ(dir.list("prefs"), before);
        if (c.mend) EXPECT_EQ(Preferences(path).getString("TestUserId"), "kept");
    }
}

// A damaged file that can be neither moved nor removed is an error, and the log says so instead
// of claiming it went. Permissions do not bind root.
TEST(Preferences, DamagedFileThatCannotBeMovedIsAnErrorNotAClaim) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string path = dir.write("prefs/prefs.db", std::string(3000, 'x'));
    fs::permissions(dir.file("prefs"), fs::perms::owner_read | fs::perms::owner_exec);
    engine::LogCapture log;
    {
        Preferences p(path);
        EXPECT_FALSE(p.isOpen());
        EXPECT_NE(p.openError().find("cannot move or remove it"), std::string::npos) << p.openError();
    }
    EXPECT_TRUE(log.containsSubstring("Preferences: damaged database"));
    EXPECT_FALSE(log.containsSubstring("removed it"));
    EXPECT_FALSE(log.containsSubstring("moved it to"));
    fs::permissions(dir.file("prefs"), fs::perms::owner_all);
    EXPECT_EQ(TempDir::read(path), std::string(3000, 'x'));
}
