// What the scripts see: the ads listener's callbacks, event parameter tables of mixed types,
// and the exported names.
#include <gtest/gtest.h>

#include "host/ads/AdsEventName.h"
#include "host/ads/AdsLuaEventManager.h"
#include "host/ads/AdsMainThreadEventManager.h"
#include "host/ads/AdsServices.h"
#include "services/attribution/AttributionService.h"
#include "tests/luabind/LuaTestEnv.h"

namespace {

// Runs Lua snippets against the exported host classes and checks the effect on the native side. In
// one direction, events posted on the bridge reach Lua callbacks during a world frame, and the
// results are read back from a Lua global. In the other, Lua parameter tables pass through
// AppsFlyerEvent to the installed attribution service, here a recorder that keeps names and text
// values and ignores the other calls.
struct RecordingAttribution : services::attribution::AttributionService {
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
    void setIsDebug(bool) override {}
    void initSDK(const std::string&, const std::string&, services::attribution::ConversionDataListener*) override {}
    void setListener(services::attribution::ConversionDataListener*) override {}
    void startSDK() override {}
    void sendEvent(const std::string& n, const std::map<std::string, std::string>& v) override { events.emplace_back(n, v); }
    void update(double) override {}
};

class AdsScriptTest : public luabind_test::LuaTest {
protected:
    // Closes the shared services so that an installed recorder does not carry over into the next
    // test.
    void TearDown() override { AdsServices::Instance().Close(); }
};

TEST_F(AdsScriptTest, ScriptCallbacksHearRewardsAndBanners) {
    AdsMainThreadEventManager* bridge = AdsMainThreadEventManager::Instance();
    // Must come before the script's m:Init(), because Init on the bridge drops registered
    // listeners.
    bridge->Init();
    run(R"(
        got = {}
        local m = Host.AdsLuaEventManager.Instance
        m:Init()
        m:SetLuaOnReceivedRewardEvent(function(f) got[#got + 1] = "reward:" .. f end)
        m:SetLuaOnAdLoadedEvent(function(f) got[#got + 1] = "loaded:" .. f end)
    )");
    bridge->Brocast(AdsEventName::MainThread_HandleUserEarnedReward, EventObject(std::string("RewardedAds")));
    bridge->Brocast(AdsEventName::MainThread_HandleOnAdLoaded, EventObject(std::string("BannerAds")));
    // The callbacks run inside this frame; before it the Lua table got is still empty.
    world.runFrame();
    EXPECT_EQ(runAs<std::string>("return table.concat(got, ',')"), "reward:RewardedAds,loaded:BannerAds");
    EXPECT_EQ(runAs<std::string>("return Host.AdsTypeUnitName.RewardedInterstitialAds"), "RewardedInterstitialAds");
    EXPECT_FALSE(runAs<bool>("return Host.IOS14AdsSupport.Instance:orNeedTrack()"));
}

TEST_F(AdsScriptTest, ParameterTablesReachTheAttributionServiceAsText) {
    auto owned = std::make_unique<RecordingAttribution>();
    // The plain pointer is taken before the move, since owned is null afterwards and the recorder
    // then belongs to AdsServices.
    RecordingAttribution* rec = owned.get();
    AdsServices::Instance().installAttribution(std::move(owned));
    run(R"(Host.AppsFlyerEvent.SendCustomEvent("spin", { bet = 5, vip = true, rate = 0.5, theme = "lumora" }))");
    // No table at all is accepted too: the log entry ends up with an empty parameter list.
    run(R"(Host.AppsFlyerEvent.SendCustomEvent("open"))");
    run(R"(Host.AppsFlyerEvent.SendBuyEvent("gems_100", 4.99))");
    // No frame runs before this check, so the three sends must reach the service within the calls
    // themselves. The assertion also guards the indexing below.
    ASSERT_EQ(rec->events.size(), 3u);
    // Lua gives no fixed order for table keys, but the map sorts them, which is why bet, rate,
    // theme and vip come out in the same order here and in the log. The integer 5 must become "5"
    // and not "5.0".
    EXPECT_EQ(rec->events[0].second, (std::map<std::string, std::string>{
                                         {"bet", "5"}, {"rate", "0.5"}, {"theme", "lumora"}, {"vip", "true"}}));
    EXPECT_TRUE(log.contains("------------AppsFlyerEvent[ spin ]: eventParams: \nbet : 5\nrate : 0.5\ntheme : lumora\nvip : true\n\n"));
    EXPECT_TRUE(log.contains("------------AppsFlyerEvent[ open ]: eventParams: \n\n"));
    EXPECT_EQ(rec->events[2].first, "af_purchase");
    EXPECT_EQ(rec->events[2].second,
              (std::map<std::string, std::string>{{"af_content_id", "gems_100"}, {"af_revenue", "4.99"}}));
}

}  // namespace
