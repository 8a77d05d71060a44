// The ad formats against the desktop ads library's threaded answers: start-up, the show and
// reload cycle, offline loads, the foreground notice, bad unit ids and late callbacks.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "host/ads/AdsHelper.h"
#include "host/ads/AdsMainThreadEventManager.h"
#include "host/ads/GoogleAdsSDK_AdsInterface.h"
#include "host/ads/GoogleAdsSDK_AppOpenAds.h"
#include "host/ads/GoogleAdsSDK_BannerAds.h"
#include "host/ads/GoogleAdsSDK_InterstitialAds.h"
#include "host/ads/GoogleAdsSDK_RewardedAds.h"
#include "host/ads/GoogleAdsSDK_RewardedInterstitialAds.h"
#include "host/ads/IOS14AdsSupport.h"
#include "tests/ads/AdsFixture.h"

using services::ads::AdFormat;

namespace {

// Runs the ad components against the library that the fixture installs, with time passing in
// step(): 0.1 s covers initialisation, 0.2 s a load and 1.0 s an ad on screen. The usual path is
// that ShowAds on an empty format starts a load, a later ShowAds puts the ad on screen, and its
// close starts the next load. Rewards go on through the main-thread and Lua event managers to the
// fixture's callbacks, so tests that build components by hand and expect rewards call Init on both
// first. The last test drops the fixture and uses real worker threads.
class GoogleAdsTest : public AdsFixture {};

TEST_F(GoogleAdsTest, FormatsAppearOnceTheLibraryIsReadyAndEachLoadsOnce) {
    engine::LogCapture log;
    GoogleAdsSDK_AdsInterface::Init();
    GoogleAdsSDK_AdsInterface* ads = GoogleAdsSDK_AdsInterface::Instance();
    EXPECT_TRUE(log.contains("adId: none | test-device"));
    EXPECT_TRUE(library->requestConfiguration().sameAppKeyEnabled);
    // Initialisation is answered 0.09 s later, so right after Init there is no format to ask for
    // and the getter gives null.
    EXPECT_FALSE(ads->orGoogleAdsSDKInitFinish());
    EXPECT_EQ(ads->GetRewardAds(), nullptr);
    // Three frames at 30 per second: enough for the 0.09 s initialisation, too short for a load of
    // 0.19 s, which is why the formats are still loading below.
    step(0.1);
    ASSERT_TRUE(ads->orGoogleAdsSDKInitFinish());
    ASSERT_NE(ads->mInitializationStatus, nullptr);
    for (AdFormat f : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                       AdFormat::Banner}) {
        SCOPED_TRACE(services::ads::formatName(f));
        EXPECT_EQ(loads(f), 1);
    }
    EXPECT_FALSE(ads->GetRewardAds()->IsLoaded());
    EXPECT_TRUE(ads->GetRewardAds()->bIsLoadingAds());
    step(0.3);
    EXPECT_TRUE(ads->GetAppOpenAds()->IsLoaded());
    EXPECT_TRUE(ads->GetInterstitialAds()->IsLoaded());
    EXPECT_TRUE(ads->GetRewardAds()->IsLoaded());
    EXPECT_TRUE(ads->GetRewardedInterstitialAds()->IsLoaded());
    EXPECT_TRUE(ads->GetBannerAds()->IsLoaded());
    // Five formats have loaded, yet the scripts hear of the banner alone.
    EXPECT_EQ(loaded, (std::vector<std::string>{"BannerAds"}));
    // A loaded banner stays hidden until ShowAds.
    EXPECT_FALSE(ads->GetBannerAds()->mBannerView->visible());
    EXPECT_EQ(ads->GetBannerAds()->GetBannerViewSize(), glm::vec2(1080, 90));
    ads->GetBannerAds()->ShowAds();
    EXPECT_TRUE(ads->GetBannerAds()->mBannerView->visible());
    ads->GetBannerAds()->HideAds();
    EXPECT_FALSE(ads->GetBannerAds()->mBannerView->visible());
    EXPECT_EQ(log.count("Failed to load the ad. (reason: No fill.)"), 0u);
}

TEST_F(GoogleAdsTest, TwoShowsBeforeAnyLoadStartOneLoad) {
    auto* c = world.createObject("ads")->addComponent<GoogleAdsSDK_InterstitialAds>();
    // Without Init, the first call finds no ad and starts a load; the second finds that load in
    // flight and must not start another.
    c->ShowAds();
    c->ShowAds();
    EXPECT_EQ(loads(AdFormat::Interstitial), 1);
    EXPECT_FALSE(c->IsLoaded());
    step(0.2);
    EXPECT_TRUE(c->IsLoaded());
}

TEST_F(GoogleAdsTest, ARewardedAdPaysTheScriptsOnceAndIsReplacedAsSoonAsItCloses) {
    engine::LogCapture log;
    auto* c = world.createObject("ads")->addComponent<GoogleAdsSDK_RewardedAds>();
    // Both managers are set up before the ad is shown, since its reward reaches the scripts
    // through them.
    AdsMainThreadEventManager::Instance()->Init();
    AdsLuaEventManager::Instance().Init();
    c->Init();
    step(0.2);
    ASSERT_TRUE(c->IsLoaded());
    c->ShowAds();
    EXPECT_TRUE(log.contains("谷歌广告 rewarded Show"));
    EXPECT_EQ(library->overlaysShown(), 1u);
    EXPECT_FALSE(c->IsLoaded());  // on screen: cannot be shown again
    // 30 frames, just past the 0.99 s the ad stays up, so reward and close both fall inside this
    // step, while the 0.19 s reload does not finish in it.
    step(1.0);
    EXPECT_EQ(rewards, (std::vector<std::string>{"RewardedAds"}));
    EXPECT_EQ(library->overlaysShown(), 0u);
    EXPECT_EQ(loads(AdFormat::Rewarded), 2);  // the close started the next load at once
    EXPECT_TRUE(c->bIsLoadingAds());
    EXPECT_FALSE(c->IsLoaded());
    step(0.2);
    EXPECT_TRUE(c->IsLoaded());
    // The replacement ad has loaded but was not shown, so it pays nothing.
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(GoogleAdsTest, ShowLinesAndRewardPayloadsPerFormat) {
    // A null line means that the format logs nothing on show; the rewards are the payloads the
    // scripts should receive, in order.
    struct Row {
        const char* line;
        std::vector<std::string> rewards;
        std::function<GoogleAdsSDK_FullScreenAds*(engine::SceneObject*)> make;
    };
    // The lambdas take auto*, which makes the type of o dependent, so addComponent needs the
    // template keyword to be parsed as a template call.
    const std::vector<Row> rows = {
        {"谷歌广告 Interstitial Show", {}, [](auto* o) { return o->template addComponent<GoogleAdsSDK_InterstitialAds>(); }},
        {"谷歌广告 RewardedInterstitialAds Show", {"RewardedInterstitialAds"},
         [](auto* o) { return o->template addComponent<GoogleAdsSDK_RewardedInterstitialAds>(); }},
        {nullptr, {}, [](auto* o) { return o->template addComponent<GoogleAdsSDK_AppOpenAds>(); }},
    };
    AdsMainThreadEventManager::Instance()->Init();
    AdsLuaEventManager::Instance().Init();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line ? row.line : "app open");
        engine::LogCapture log;
        // The fixture gathers rewards for the whole test, so each row starts from an empty list.
        rewards.clear();
        // Objects from earlier rows stay in the world; their reloads after closing add no reward
        // to this row.
        GoogleAdsSDK_FullScreenAds* c = row.make(world.createObject("ads"));
        c->ShowAds();  // empty: starts a load
        step(0.2);
        c->ShowAds();
        step(1.0);
        EXPECT_EQ(rewards, row.rewards);
        if (row.line) EXPECT_TRUE(log.contains(row.line));
        else EXPECT_FALSE(log.containsSubstring("Show"));
    }
}

TEST_F(GoogleAdsTest, OfflineLoadsFailWithTheReasonAndWaitForTheNextShow) {
    engine::LogCapture log;
    // Offline affects the loads, not the start-up: initialisation still finishes below.
    library->setNetworkAvailable(false);
    GoogleAdsSDK_AdsInterface::Init();
    step(0.5);
    GoogleAdsSDK_AdsInterface* ads = GoogleAdsSDK_AdsInterface::Instance();
    ASSERT_TRUE(ads->orGoogleAdsSDKInitFinish());
    // Five formats start a load, but four lines with this text are expected.
    EXPECT_EQ(log.count("Failed to load the ad. (reason: Network error.)"), 4u);
    // Ten times the length of a load, so a retry started by the format itself would show in the
    // count.
    step(2.0);
    EXPECT_EQ(loads(AdFormat::Rewarded), 1);  // no retry of its own
    EXPECT_FALSE(ads->GetRewardAds()->IsLoaded());
    EXPECT_FALSE(ads->GetRewardAds()->bIsLoadingAds());
    library->setNetworkAvailable(true);
    // With no ad held, this starts a load and shows nothing, which is how a format recovers after
    // a failure.
    ads->GetRewardAds()->ShowAds();
    EXPECT_EQ(library->overlaysShown(), 0u);
    step(0.2);
    EXPECT_TRUE(ads->GetRewardAds()->IsLoaded());
}

TEST_F(GoogleAdsTest, ReturningToTheForegroundShowsTheHeldAppOpenAdOrStartsALoad) {
    engine::LogCapture log;
    library->setNetworkAvailable(false);
    auto* c = world.createObject("ads")->addComponent<GoogleAdsSDK_AppOpenAds>();
    c->Init();
    // The load started by Init has failed by now, which leaves the component empty with one load
    // counted.
    step(0.2);
    library->setNetworkAvailable(true);
    world.sendAppFocus(false);
    EXPECT_TRUE(log.contains("App State is Background"));
    // Going to the background is logged but starts nothing; the count still holds the failed load.
    EXPECT_EQ(loads(AdFormat::AppOpen), 1);
    world.sendAppFocus(true);
    EXPECT_TRUE(log.contains("App State is Foreground"));
    // No ad was held on return, so the notice started a load in place of a show.
    EXPECT_EQ(loads(AdFormat::AppOpen), 2);
    EXPECT_EQ(library->overlaysShown(), 0u);
    step(0.2);
    // The same notice now finds a loaded ad and shows it.
    world.sendAppFocus(true);
    EXPECT_EQ(library->overlaysShown(), 1u);
}

TEST_F(GoogleAdsTest, AMalformedAdUnitIdIsRefusedAtStart) {
    // One fault in each: empty, too few digits, a letter among the digits, 11 digits after the
    // slash, a hyphen for the slash, a wrong prefix. The accepted form below has 16 digits, a
    // slash and 10 digits.
    const std::vector<std::string> bad = {"", "ca-app-pub-123/456", "ca-app-pub-000000000000000a/0000000001",
                                          "ca-app-pub-0000000000000001/00000000011", "ca-app-pub-0000000000000001-0000000001",
                                          "xx-app-pub-0000000000000001/0000000001"};
    for (const auto& id : bad) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(services::ads::AdsLibrary::isValidAdUnitId(id));
    }
    EXPECT_TRUE(services::ads::AdsLibrary::isValidAdUnitId("ca-app-pub-1234567890123456/1234567890"));

    engine::LogCapture log;
    // Replaces the fixture's valid id before Init. TearDown erases the settings that begin with
    // adUnitId, so this one does not leak.
    AppSettings::Instance().values[AdsServices::adUnitIdKey("RewardedAds")] = "ca-app-pub-123/456";
    GoogleAdsSDK_AdsInterface::Init();
    step(0.5);
    EXPECT_TRUE(log.containsSubstring("\"adUnitIdRewardedAds\" is \"ca-app-pub-123/456\", which is not an ad unit id"));
    // One bad id holds up the whole start: the app open id is valid, yet its format loads nothing.
    EXPECT_FALSE(GoogleAdsSDK_AdsInterface::Instance()->orGoogleAdsSDKInitFinish());
    EXPECT_EQ(loads(AdFormat::AppOpen), 0);
}

TEST_F(GoogleAdsTest, AnswersAfterTheComponentIsGoneChangeNothing) {
    AdsMainThreadEventManager::Instance()->Init();
    AdsLuaEventManager::Instance().Init();
    engine::SceneObject* a = world.createObject("a");
    a->addComponent<GoogleAdsSDK_InterstitialAds>()->ShowAds();  // load in flight
    engine::SceneObject* b = world.createObject("b");
    auto* rewarded = b->addComponent<GoogleAdsSDK_RewardedAds>();
    rewarded->Init();
    step(0.2);
    // The ad closes 0.99 s from now, after its component has been destroyed below, and the 1.5 s
    // step covers that moment.
    rewarded->ShowAds();  // on screen
    engine::Object::destroy(a);
    engine::Object::destroy(b);
    step(1.5);
    EXPECT_EQ(rewards, (std::vector<std::string>{"RewardedAds"}));  // the bridge outlives the format
    EXPECT_EQ(loads(AdFormat::Rewarded), 1);                          // no reload for a gone format
}

TEST_F(GoogleAdsTest, DeviceQueriesAnswerFromTheLibrary) {
    EXPECT_EQ(AdsHelper::GetAdvertisingID(), "none");
    EXPECT_TRUE(AdsHelper::CheckGooglePlayServiceAvailable());
    // Closing takes the library away, and the helpers must still answer: the id falls back to
    // "none" and the service check to false.
    AdsServices::Instance().Close();
    EXPECT_EQ(AdsHelper::GetAdvertisingID(), "none");
    EXPECT_FALSE(AdsHelper::CheckGooglePlayServiceAvailable());
    engine::LogCapture log;
    EXPECT_FALSE(IOS14AdsSupport::Instance()->orNeedTrack());
    IOS14AdsSupport::Instance()->RequestAuthorizationTracking();
    // One line for the two calls above: asking whether tracking is needed is silent, the request
    // warns.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
}

// Real threads and no frame clock: answers race the frame loop's ShowAds and IsLoaded.
TEST(GoogleAdsThreads, LoadAndCloseAnswersDoNotRaceShowAndIsLoaded) {
    engine::World world;
    world.makeCurrent();
    for (const char* f : {"RewardedAds"}) AppSettings::Instance().values[AdsServices::adUnitIdKey(f)] = "ca-app-pub-1234567890123456/1234567890";
    services::ads::DesktopAdsOptions o;
    // Zero delays let answers arrive from the workers as early as possible, so they overlap with
    // the calls in the loop.
    o.initDelay = 0;
    for (auto& f : o.formats) {
        f.loadDelay = 0;
        // About three loads in ten come back without an ad, so the failure path runs among the
        // successes.
        f.fillRate = 0.7;
    }
    o.showSeconds = 0;
    o.workerThreads = 4;
    auto lib = std::make_unique<services::ads::DesktopAdsLibrary>(o, &world);
    auto* library = lib.get();
    AdsServices::Instance().installAds(std::move(lib));
    {
        engine::LogCapture quiet;
        auto* c = world.createObject("ads")->addComponent<GoogleAdsSDK_RewardedAds>();
        int shows = 0;
        // Bounded by loads and not by frames, as the number of frames depends on thread timing.
        // ShowAds drives the count: it shows a held ad, whose close reloads, or starts a load when
        // there is none.
        while (library->loadsStarted(AdFormat::Rewarded) < 300) {
            if (c->IsLoaded()) ++shows;
            c->ShowAds();
            (void)c->bIsLoadingAds();
            world.runFrame();
        }
        // Guards against a run in which no ad was ever ready, which would have tested no show at
        // all.
        EXPECT_GT(shows, 0);
    }
    // The library holds the world's address and sits in a singleton, so it is closed while the
    // local world still exists.
    AdsServices::Instance().Close();
    AdsServices::Instance().Open();
    AppSettings::Instance().values.erase(AdsServices::adUnitIdKey("RewardedAds"));
}

}  // namespace
