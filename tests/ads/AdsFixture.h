// A world on the fixed-step clock with the desktop ads library answering on its worker threads
// in step with the frames, valid ad unit ids in the settings, and the script callbacks recorded.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "host/ads/AdsLuaEventManager.h"
#include "host/ads/AdsServices.h"
#include "host/ads/AdsTypeUnitName.h"
#include "host/base/AppSettings.h"
#include "services/ads/DesktopAdsLibrary.h"

class AdsFixture : public ::testing::Test {
protected:
    static services::ads::DesktopAdsOptions defaultOptions() {
        services::ads::DesktopAdsOptions o;
        o.frameClock = true;
        // Just under whole frames, so a step of 0.1, 0.2 or 1.0 s always covers them.
        o.initDelay = 0.09;
        for (auto& f : o.formats) f.loadDelay = 0.19;
        o.showSeconds = 0.99;
        return o;
    }
    void SetUp() override { start(defaultOptions()); }
    void start(services::ads::DesktopAdsOptions options) {
        world.makeCurrent();
        AppSettings& s = AppSettings::Instance();
        s.deviceId = "test-device";
        int n = 1;
        for (const char* f : {AdsTypeUnitName::AppOpenAds, AdsTypeUnitName::BannerAds, AdsTypeUnitName::InterstitialAds,
                              AdsTypeUnitName::RewardedAds, AdsTypeUnitName::RewardedInterstitialAds})
            s.values[AdsServices::adUnitIdKey(f)] = "ca-app-pub-000000000000000" + std::to_string(n) + "/000000000" + std::to_string(n++);
        auto lib = std::make_unique<services::ads::DesktopAdsLibrary>(std::move(options), &world);
        library = lib.get();
        AdsServices::Instance().installAds(std::move(lib));
        AdsLuaEventManager::Instance().SetLuaOnReceivedRewardEvent([this](const std::string& s) { rewards.push_back(s); });
        AdsLuaEventManager::Instance().SetLuaOnAdLoadedEvent([this](const std::string& s) { loaded.push_back(s); });
    }
    void TearDown() override {
        AdsServices::Instance().Close();  // the next install opens it again
        AdsLuaEventManager::Instance().SetLuaOnReceivedRewardEvent({});
        AdsLuaEventManager::Instance().SetLuaOnAdLoadedEvent({});
        for (auto it = AppSettings::Instance().values.begin(); it != AppSettings::Instance().values.end();)
            it = it->first.rfind("adUnitId", 0) == 0 ? AppSettings::Instance().values.erase(it) : std::next(it);
    }
    // Game seconds at 30 frames per second.
    void step(double seconds) { world.runFrames(static_cast<int>(seconds * 30 + 0.5)); }
    int loads(services::ads::AdFormat f) const { return library->loadsStarted(f); }

    engine::World world;
    services::ads::DesktopAdsLibrary* library = nullptr;
    std::vector<std::string> rewards, loaded;
};
