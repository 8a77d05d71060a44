// The booted-app fixture: content, settings, world and facilities.
#include "tests/boot/BootFixture.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Camera.h"
#include "engine/io/WebRequestSystem.h"
#include "engine/core/SceneObject.h"
#include "host/assets/BundleFonts.h"
#include "host/base/AppSettings.h"
#include "host/boot/AssetBundleConfig.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/launch/GameEngine.h"
#include "host/boot/HostPlatform.h"
#include "host/boot/launch/InitSceneHotUpdateManager.h"
#include "host/script/InitSceneLuaEnv.h"
#include "host/script/LuaMainEnv.h"
#include "luabind/Luabind.h"
#include "tools/ContentBuild.h"

namespace fs = std::filesystem;

// Builds a small content release in a temporary folder and opens the platform on it, so tests can
// boot the app and run its update without outside content. SetUp builds first, then points the
// settings and singletons at the result, then opens the platform on a new world. boot() adds the
// start scene, and runUntil() is the loop that steps frames for it, for runUpdate() and for the
// tests. Managers from makeManager() write their callbacks into events, which ended() scans.
void BootFixture::SetUp() {
    engine::Log::setEnabled(true);
    // Started before the build and the platform, so that their log lines are captured too.
    log_ = std::make_unique<engine::LogCapture>();
    tmp_ = std::make_unique<testsupport::TempDir>("boot-test");
    tmp_->write("content/bundles.json", R"({"bundles": [
        {"name": "initscene", "map": "init", "packaged": true,
         "sources": [{"dir": "InitScene", "prefix": "Assets/ResourceABs/InitScene/", "files": ["**/*.lua"]}]},
        {"name": "lua", "map": "init",
         "sources": [{"dir": "Lua", "prefix": "Assets/ResourceABs/Lua/", "files": ["**/*.lua"]}]},
        {"name": "common", "map": "init",
         "sources": [{"dir": "Common", "prefix": "Assets/ResourceABs/Common/", "files": ["*.txt"]}]}]})");
    tmp_->write("content/InitScene/Lua/InitScene.lua", "InitSceneRan = (InitSceneRan or 0) + 1\n");
    tmp_->write("content/Lua/Main.lua", "Main = {}\nfunction Main:Init() MainInitRan = (self == Main) end\n");
    tmp_->write("content/Common/a.txt", "common text\n");
    tmp_->write("content/Resources/NotificationsManager.json",
                R"({"name": "NotificationsManager", "active": false, "components": []})");
    tmp_->write("content/Resources/LogConsole.json",
                R"({"name": "LogConsole", "active": false, "components": [{"type": "LogConsole"}]})");
    buildContent();

    AppSettings& s = AppSettings::Instance();
    s.resetDefaults(data());
    // Set before finish(), which would otherwise fill an empty device id from the machine.
    s.deviceId = kDevice;
    s.packageId = kPackageId;
    s.finish();
    // Both are process-wide singletons and may still hold what an earlier test put there.
    GameBootConfig::Instance().Reset();
    AssetBundleConfig::Instance().Reset();

    world_ = std::make_unique<engine::World>(std::make_unique<engine::FixedStepClock>(1.0 / 30.0));
    world_->makeCurrent();
    std::string error;
    // Given before Open(), since opening is what joins the font lookup to the world.
    HostPlatform::Instance().findFontsWith(&BundleFonts::Find);
    // A failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(HostPlatform::Instance().Open(*world_, error)) << error;
}

// Undoes SetUp from the top down: the platform closes while the world it was opened on still
// exists, and the temporary folder goes last. events is not cleared, so a test that calls TearDown
// and SetUp itself must clear it.
void BootFixture::TearDown() {
    HostPlatform::Instance().Close();
    world_.reset();
    LuaMainEnv::mLuaClientEnv.reset();
    GameBootConfig::Instance().Reset();
    AssetBundleConfig::Instance().Reset();
    engine::Log::setEnabled(true);
    log_.reset();
    tmp_.reset();
}

tools::BuildOptions BootFixture::buildOptions() const {
    tools::BuildOptions o;
    o.content = content();
    o.out = data();
    o.packageId = kPackageId;
    // Must agree with the app version in the settings, because it names the release folder that
    // releaseFile() looks in.
    o.appVersion = "12";
    return o;
}

void BootFixture::buildContent(const std::vector<std::string>& versionList, const std::vector<std::string>& testUsers) {
    tools::BuildOptions o = buildOptions();
    o.versionList = versionList;
    o.testUsers = testUsers;
    tools::RunContentBuild(o);
}

std::string BootFixture::content(const std::string& relative) const {
    // An empty name gives the folder itself without a slash at the end; "a.txt" gives
    // ".../content/a.txt".
    return tmp_->file("content") + (relative.empty() ? "" : "/" + relative);
}

std::string BootFixture::data(const std::string& relative) const {
    return tmp_->file("data") + (relative.empty() ? "" : "/" + relative);
}

std::string BootFixture::releaseFile(const std::string& bundle) const {
    // Matches on the name plus "_", so "lua" finds "lua_<hash>" but not a bundle whose name merely
    // starts with lua. The first match in directory order is returned, and an empty string when
    // there is none.
    for (const auto& e : fs::directory_iterator(data("AAALocalWebTest/Android/12")))
        if (e.path().filename().string().rfind(bundle + "_", 0) == 0) return e.path().string();
    return {};
}

void BootFixture::boot(bool keepEarlyRequests) {
    engine::SceneObject* camera = world_->createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<engine::Camera>();
    world_->createObject("GameEngine")->addComponent<GameEngine>();
    ASSERT_TRUE(runUntil([] {
        auto* env = InitSceneLuaEnv::GetEnv();
        // The script counts its runs in this global; value_or(0) covers the frames in which the
        // environment exists but the script has not run.
        return env && env->GetGlobal<int>("InitSceneRan").value_or(0) > 0;
    })) << "the init script did not run; log:\n" << testing::PrintToString(log_->texts());
    // Tests change the content after the boot: the first update must not take answers the boot
    // asked for before that.
    if (!keepEarlyRequests) {
        HostPlatform::Instance().dropEarlyRequests();
        HostPlatform::Instance().dropEarlyDownloads();
    }
}

// Tests the condition before each frame and once more after the last, so a condition that already
// holds costs no frame. A condition that is never true steps exactly maxFrames frames, which
// callers use to let late work arrive.
bool BootFixture::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        world_->runFrame();
        // Bundle opens and download files finish on worker threads, transfers on the network:
        // wait for them rather than step game time on while they work.
        world_->waitForOperationWorkers(10);
        if (HostPlatform::Instance().isOpen()) HostPlatform::Instance().web().waitForActivity(20);
    }
    return done();
}

InitSceneHotUpdateManager* BootFixture::makeManager() {
    auto* m = world_->createObject("InitSceneHotUpdateManager")->addComponent<InitSceneHotUpdateManager>();
    auto& c = m->mCallbacks;
    // The texts are a contract: ended() looks for "finish", "update" and the "error " prefix, and
    // tests compare or parse the lines.
    c.OnNetErrorFunc = [this](const std::string& message) { events.push_back("error " + message); };
    c.OnCSharpVersionUpdate = [this] { events.push_back("update"); };
    c.OnUpdateDownloadSizeInfo = [this](int64_t d, int64_t t, int32_t n, int32_t count) {
        events.push_back("size " + std::to_string(d) + "/" + std::to_string(t) + " " + std::to_string(n) + "/" +
                         std::to_string(count));
    };
    c.OnUpdateDownloadProgress = [this](float p) {
        char buf[32];
        // Four fixed decimals make the text predictable: 0.5 becomes "progress 0.5000".
        std::snprintf(buf, sizeof buf, "progress %.4f", p);
        events.push_back(buf);
    };
    c.OnLoadAllBundleFinish = [this] { events.push_back("finish"); };
    return m;
}

// Scans the whole list, so an ending left from an earlier run counts at once. Clear events before
// a second update.
bool BootFixture::ended() const {
    for (const auto& e : events)
        if (e == "finish" || e == "update" || e.rfind("error ", 0) == 0) return true;
    return false;
}

void BootFixture::runUpdate(InitSceneHotUpdateManager* m) {
    m->startRoutine(m->CheckUpdate());
    ASSERT_TRUE(runUntil([this] { return ended(); })) << "the update did not end";
    // Let the size query and any late answer arrive before looking at the counters.
    runUntil([] { return false; }, 30);
}
