// A world with a fixed-step clock, web requests, a download cache and a temporary folder, plus
// the helpers the bundle manager and head icon tests share.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/io/AssetBundle.h"
#include "engine/io/DownloadCache.h"
#include "engine/core/Log.h"
#include "engine/io/Sha256.h"
#include "engine/io/WebRequestSystem.h"
#include "engine/core/World.h"
#include "host/assets/AssetBundleManager.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/GameConfig.h"
#include "host/boot/HostPlatform.h"
#include "host/boot/StreamingAssetsBundlePathDir.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipWriter.h"

namespace assets_test {

using Entries = testsupport::ZipEntries;
inline void writeZipBundle(const std::string& file, const Entries& entries) { testsupport::writeZip(file, entries); }

// Routines need a component to run on.
struct Runner : engine::Component {};

class AssetsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        world_.makeCurrent();
        web_ = std::make_unique<engine::WebRequestSystem>(&world_);
        dir_ = temp_.path();
        std::filesystem::create_directories(dir_ / "packaged");
        cache_ = std::make_unique<engine::DownloadCache>((dir_ / "cache").string());
        HostPlatform::Instance().lendDownloadCache(cache_.get());
        savedPackaged_ = StreamingAssetsBundlePathDir::mBundleNameList;
        StreamingAssetsBundlePathDir::mBundleNameList.clear();
        GameConfig::Instance()->orUseAssetBundle = true;
        runner_ = world_.createObject("Runner")->addComponent<Runner>();
        manager_ = AssetBundleManager::Instance();
    }
    void TearDown() override {
        HostPlatform::Instance().lendDownloadCache(nullptr);
        StreamingAssetsBundlePathDir::mBundleNameList = savedPackaged_;
        GameBootConfig::Instance().Reset();
        for (auto* root : std::vector<engine::SceneObject*>(world_.activeScene().roots()))
            engine::Object::destroyImmediate(root);
        web_.reset();
    }

    // Runs frames until `done` holds; a bounded number, never sleeping. Between frames it waits
    // for the work routines wait on (bundle-open workers, the network), so game time does not
    // run on with the machine's load.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world_.runFrame();
            world_.waitForOperationWorkers(10);
            web_->waitForActivity(20);
        }
        return done();
    }
    // Runs frames until the routine ends.
    bool runToEnd(engine::Routine routine) {
        engine::RoutineHandle h = runner_->startRoutine(std::move(routine));
        return runUntil([&] { return !h || h->finished(); });
    }

    // Writes a bundle file and returns its first-128-bit SHA-256 as 32 hex digits.
    std::string writeBundle(const std::filesystem::path& file, const Entries& entries) {
        writeZipBundle(file.string(), entries);
        return engine::Sha256::fileHash128Hex(file.string());
    }

    std::shared_ptr<engine::AssetBundle> openBundle(const std::string& name, const Entries& entries) {
        const auto file = dir_ / (name + ".zip");
        writeZipBundle(file.string(), entries);
        auto bundle = engine::AssetBundle::loadFromFile(file.string());
        EXPECT_NE(bundle, nullptr);
        return bundle;
    }

    static std::shared_ptr<AssetBundleHotUpdateItem> item(std::string name, std::string hash) {
        auto i = std::make_shared<AssetBundleHotUpdateItem>();
        i->bundleName = std::move(name);
        i->mHash = std::move(hash);
        i->bundleNameWithHash = i->bundleName + "_" + i->mHash;
        return i;
    }
    std::string fileUrl(const std::filesystem::path& folder) const { return "file://" + folder.string() + "/"; }

    engine::World world_;
    std::unique_ptr<engine::WebRequestSystem> web_;
    std::unique_ptr<engine::DownloadCache> cache_;
    // Outlives TearDown, which closes the client's kept-alive connections first, so the
    // server stops without waiting for them.
    testsupport::LocalServer server_;
    testsupport::TempDir temp_{"assets-test"};
    std::filesystem::path dir_;
    Runner* runner_ = nullptr;
    AssetBundleManager* manager_ = nullptr;
    std::vector<std::string> savedPackaged_;
};

}  // namespace assets_test
