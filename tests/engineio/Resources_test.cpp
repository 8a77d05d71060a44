// Built-in resources by name and the log console.
#include <gtest/gtest.h>

#include "engine/io/BuiltinResources.h"
#include "engine/scene/TemplateLoader.h"
#include "engine/core/LogConsole.h"
#include "engine/core/SceneObject.h"
#include "tests/engineio/IoFixture.h"
#include "tests/support/TempDir.h"

using engine::BuiltinResources;
using testsupport::TempDir;

namespace engineio_test {
namespace {

// Writes a small resource folder into a temporary directory, points `BuiltinResources` at it, and
// checks what can be read through it. Plain text is looked up by name, templates are built from
// the same folder, and the console under test is itself created from one of those templates. The
// folder is set through a static call, so the constructor must set it before a test loads
// anything, and the destructor replaces it before `dir` is destroyed.
class ResourcesTest : public IoTest {
protected:
    ResourcesTest() {
        dir.write("Resources/CSharpVersionConfig.json", "{\"versionList\":[\"12\"]}");
        dir.write("Resources/notes.txt", "notes");
        dir.write("Resources/raw", "raw");
        dir.write("Resources/sub/inner.json", "inner");
        // The limit of 3 is what both console tests below count on.
        dir.write("Resources/LogConsole.template.json",
                  R"({"name": "LogConsole", "components": [{"type": "LogConsole", "fields": {"mMaxLines": 3}}]})");
        dir.write("Resources/Broken.template.json", "{");
        // This file really exists beside the folder, so "../secret" would find text if a lookup
        // could climb out.
        dir.write("secret.txt", "outside");
        BuiltinResources::setFolder(dir.file("Resources"));
    }
    ~ResourcesTest() override { BuiltinResources::setFolder(""); }
    TempDir dir;
};

TEST_F(ResourcesTest, TextByNameStaysInsideTheFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
    };
    // A name matches with or without its extension, and "raw" has none at all. Names that climb
    // out or start at the root give the same empty optional as an absent one.
    const Case cases[] = {
        {"CSharpVersionConfig", "{\"versionList\":[\"12\"]}"},
        {"CSharpVersionConfig.json", "{\"versionList\":[\"12\"]}"},
        {"notes", "notes"},
        {"raw", "raw"},
        {"sub/inner", "inner"},
        {"absent", std::nullopt},
        {"../secret", std::nullopt},
        {"sub/../../secret", std::nullopt},
        {"/etc/hostname", std::nullopt},
        {"", std::nullopt},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuiltinResources::loadText(c.name), c.text);
    }
}

TEST_F(ResourcesTest, TemplateIsParsedOnceAndInstantiates) {
    auto t = engine::Template::loadBuiltin("LogConsole");
    ASSERT_TRUE(t);
    // Equality here means the same loaded template is handed out again, not an equal copy.
    EXPECT_EQ(engine::Template::loadBuiltin("LogConsole"), t);
    engine::LogCapture log;
    EXPECT_FALSE(engine::Template::loadBuiltin("Broken"));
    EXPECT_TRUE(log.containsSubstring("not valid JSON"));
    EXPECT_FALSE(engine::Template::loadBuiltin("../secret"));

    auto* console = t->Instantiate(world)->getComponent<engine::LogConsole>();
    ASSERT_TRUE(console);
    EXPECT_EQ(console->mMaxLines, 3);
}

TEST_F(ResourcesTest, LogConsoleKeepsTheLastLinesAndWritesTheFile) {
    engine::LogCapture quiet;  // keeps stderr clean
    auto* obj = engine::Template::loadBuiltin("LogConsole")->Instantiate(world);
    auto* console = obj->getComponent<engine::LogConsole>();
    const std::string file = dir.file("log.txt");
    console->SetLogFile(file);
    for (int i = 1; i <= 5; ++i) engine::Log::info("line " + std::to_string(i));
    engine::Log::error("boom");
    auto lines = console->Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "line 4");
    EXPECT_EQ(lines[2].text, "boom");
    EXPECT_EQ(lines[2].level, engine::LogLevel::Error);

    obj->setActive(false);  // a hidden console collects nothing
    engine::Log::info("while hidden");
    EXPECT_EQ(console->Lines().back().text, "boom");
    const std::string written = TempDir::read(file);
    EXPECT_NE(written.find("[info] line 1\n"), std::string::npos);
    EXPECT_NE(written.find("[error] boom\n"), std::string::npos);
    EXPECT_EQ(written.find("while hidden"), std::string::npos);
}

}  // namespace
}  // namespace engineio_test
