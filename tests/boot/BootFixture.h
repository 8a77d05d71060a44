// A booted app in a test: a small content folder built by the real content build into a data
// folder, the settings pointing at it, a world on the fixed-step clock and the engine
// facilities open. Frames are stepped with a bounded count, never with sleeps.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/TempDir.h"
#include "tools/ContentBuild.h"

class InitSceneHotUpdateManager;

class BootFixture : public testing::Test {
protected:
    static constexpr const char* kPackageId = "com.test.boot";
    static constexpr const char* kDevice = "Dev-1";

    void SetUp() override;
    void TearDown() override;

    // The content build's options for this fixture's content and data folders, package and app
    // version: what a test that builds with more options starts from.
    tools::BuildOptions buildOptions() const;
    // Rebuilds the content (after the test changed files under content()).
    void buildContent(const std::vector<std::string>& versionList = {"12"}, const std::vector<std::string>& testUsers = {});
    std::string content(const std::string& relative = {}) const;
    std::string data(const std::string& relative = {}) const;
    // The release folder's file of a bundle ("lua" → ".../12/lua_<hash>").
    std::string releaseFile(const std::string& bundle) const;

    // The start scene (camera + boot object); runs frames until the init script ran. The
    // version file and manifest requests (and bundle downloads) the boot sent ahead are
    // dropped unless kept.
    void boot(bool keepEarlyRequests = false);
    bool runUntil(const std::function<bool()>& done, int maxFrames = 100000);

    // A hot-update manager whose callbacks write one line each into `events`.
    InitSceneHotUpdateManager* makeManager();
    // Starts CheckUpdate and runs until finished, an error or an update request.
    void runUpdate(InitSceneHotUpdateManager* m);
    bool ended() const;

    std::unique_ptr<testsupport::TempDir> tmp_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::LogCapture> log_;
    std::vector<std::string> events;
};
