// Attribution and app events: the log entries byte for byte, the server-to-server request, the
// durable queue (offline, restart, retries, refusals) against a local server, and secrets kept
// out of the log.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <regex>

#include <rapidjson/document.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/WebRequestSystem.h"
#include "host/ads/AdsServices.h"
#include "host/ads/AppsFlyerEvent.h"
#include "host/ads/AppsFlyerSDKInterface.h"
#include "host/ads/FaceBookSDKAppEvent.h"
#include "host/base/AppSettings.h"
#include "services/attribution/ServerEventsAttribution.h"
#include "services/http/WebRequestTransport.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TempDir.h"

using services::attribution::AppEventParams;
using services::attribution::ServerEventsAttribution;

namespace {

// Drives the attribution fronts and the queued event service on a test world, against a local HTTP
// server whose status code a test can change. A fixture test builds a service with make, sends
// events into the queue file in its temporary folder, then pumps frames through runUntil until the
// expected requests and queue size are reached. The server's handler records each request under a
// mutex that the tests also take to read. TearDown scans the captured log, so a fixture test also
// checks that key and advertising id stayed out of it.
constexpr const char* kDevKey = "Ab3dEf6hIj9kLm2nOp5qRs";
constexpr const char* kAdId = "38400000-8cf0-11bd-b23e-10b96e40000d";
// The odd 123 ms show up in the expected eventTime, which ends in .123; a whole second could not
// tell a kept fraction from a dropped one.
constexpr int64_t kNoon = 1767268800123;  // 2026-01-01 12:00:00.123 UTC

// Filled by the server's handler and read by the test body, so both hold m while touching the
// vectors. One request adds one entry to each, which pairs bodies[i] with keys[i] until a test
// clears one of them.
struct Received {
    std::mutex m;
    std::vector<std::string> bodies, keys;
};

class AttributionTest : public ::testing::Test {
protected:
    // web takes the world's address, so world has to stay declared before it: members are built in
    // declaration order.
    AttributionTest() : web(&world) { world.makeCurrent(); }
    void SetUp() override {
        // The path ends in the app id that make passes to initSDK. A request built with another id
        // or a doubled slash misses this handler and is not counted by hits().
        server.handle("/inappevent/id42", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(received.m);
            received.bodies.push_back(req.body);
            received.keys.push_back(req.get_header_value("authentication"));
            // Atomic, because a test changes the status while the server may be answering.
            res.status = status.load();
            // A refused key is echoed back, as some servers do: it must not reach the log.
            const std::string key = req.get_header_value("authentication");
            // The body follows the status: 400 gives a reason, 401 and 403 echo the key, and the
            // rest, 503 included, say "ok".
            res.set_content(status == 400                    ? "eventName is not allowed"
                            : status == 401 || status == 403 ? "invalid dev key " + key
                                                             : "ok",
                            "text/plain");
        });
    }
    // AdsServices is a singleton that outlives the fixture, while an installed service points at
    // the fixture's transport. It is therefore closed before the members go, and opened again for
    // the next test.
    void TearDown() override {
        AdsServices::Instance().Close();
        AdsServices::Instance().Open();
        // server is declared after web and so destroyed before it; idle client connections are
        // closed while both still exist.
        web.closeIdleConnections();
        for (const auto& line : log.texts()) {
            EXPECT_EQ(line.find(kDevKey), std::string::npos) << line;
            EXPECT_EQ(line.find(kAdId), std::string::npos) << line;
        }
    }
    // Returns a started service. Calls within one test share events.db, so destroying one service
    // and making another plays an app restart with the queue kept on disk. The service points at
    // transport and its clock reads this fixture, so it must not outlive either.
    std::unique_ptr<ServerEventsAttribution> make(std::string root) {
        services::attribution::ServerEventsOptions o;
        o.root = std::move(root);
        o.storePath = dir.file("events.db");
        o.customerUserId = "player-7";
        o.advertisingId = kAdId;
        // Keeps retries within reach of runUntil: delays of 1 s and 2 s need about 90 frames at 30
        // per second, and the default bound is 600.
        o.firstRetrySeconds = 1;
        // Reads nowMs at each call, so a test can move the date after the service is built.
        o.nowMilliseconds = [this] { return nowMs; };
        auto s = std::make_unique<ServerEventsAttribution>(std::move(o), &transport);
        s->initSDK(kDevKey, "id42", nullptr);
        s->startSDK();
        return s;
    }
    // Frames (with the service pumped) until `done`, bounded; waits on the network, never sleeps.
    bool runUntil(ServerEventsAttribution& s, const std::function<bool()>& done, int maxFrames = 600) {
        // The condition is tested before the frame, so one that already holds costs no time. Retry
        // delays are measured in the world's unscaledTime handed to update, so they pass with
        // frames and not with real seconds. The wait for network activity gives a local answer
        // time to arrive; without it the frame bound could run out first.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world.runFrame();
            s.update(world.time().unscaledTime);
            web.waitForActivity(5);
        }
        // Counts what the last frame achieved.
        return done();
    }
    // Takes received.m, which is not recursive: calling this while the test already holds the lock
    // would deadlock. That is why the tests lock after their last hits().
    size_t hits() {
        std::lock_guard lock(received.m);
        return received.bodies.size();
    }

    // Declared first, so capture starts before the world and the services exist and ends after
    // they are gone.
    engine::LogCapture log;
    engine::World world;
    engine::WebRequestSystem web;
    testsupport::LocalServer server;
    testsupport::TempDir dir{"slot-attribution"};
    services::WebRequestTransport transport;
    Received received;
    std::atomic<int> status{200};
    // Wall clock for event times and dead letter age; it stands still unless a test sets it, and
    // retries do not depend on it.
    int64_t nowMs = kNoon;
};

TEST(AttributionLog, EntriesAreWrittenByteForByte) {
    struct Row {
        const char* name;
        AppEventParams params;
        std::string appsFlyer, facebook;
    };
    // The second row gives bet, auto, rate, theme and expects auto, bet, rate, theme: lines come
    // out sorted by name, whatever the order at the call. An event without parameters keeps the
    // header and the closing blank line.
    const std::vector<Row> rows = {
        {"open", {}, "------------AppsFlyerEvent[ open ]: eventParams: \n\n", "------------FBEvent[ open ]: eventParams: \n\n"},
        {"spin",
         {{"bet", int64_t{500}}, {"auto", true}, {"rate", 0.25}, {"theme", std::string("lumora")}},
         "------------AppsFlyerEvent[ spin ]: eventParams: \nauto : true\nbet : 500\nrate : 0.25\ntheme : lumora\n\n",
         "------------FBEvent[ spin ]: eventParams: \nauto : true\nbet : 500\nrate : 0.25\ntheme : lumora\n\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(AppsFlyerEvent::LogEntry(r.name, r.params), r.appsFlyer);
        EXPECT_EQ(FaceBookSDKAppEvent::LogEntry(r.name, r.params), r.facebook);
    }
}

TEST(AttributionLog, SocialEventsBeforeInitialisationAreDroppedAndLaterOnesPassUnchanged) {
    // Records what the front passes on, and fails the test itself if an event carries a value or a
    // purchase names a currency.
    struct FakeEvents : services::attribution::AppEventsService {
        bool ready = false;
        std::vector<std::pair<std::string, AppEventParams>> events;
        std::vector<std::pair<double, AppEventParams>> purchases;
        bool IsInitialized() const override { return ready; }
        void LogAppEvent(const std::string& n, std::optional<double> v, const AppEventParams& p) override {
            EXPECT_FALSE(v.has_value());
            events.emplace_back(n, p);
        }
        void LogPurchase(double a, const std::string& c, const AppEventParams& p) override {
            EXPECT_TRUE(c.empty());
            purchases.emplace_back(a, p);
        }
        void update(double) override {}
    };
    auto owned = std::make_unique<FakeEvents>();
    // Ownership moves to AdsServices below; this pointer stays usable until Close at the end of
    // the test.
    FakeEvents* fake = owned.get();
    AdsServices::Instance().installAppEvents(std::move(owned));
    engine::LogCapture log;
    FaceBookSDKAppEvent::SendCustomEvent("spin", {{"bet", int64_t{5}}});
    EXPECT_TRUE(log.contains("FB.IsInitialized == false"));
    // The entry is logged even though the event is dropped, so a log line is no proof of delivery.
    EXPECT_TRUE(log.contains("------------FBEvent[ spin ]: eventParams: \nbet : 5\n\n"));
    EXPECT_TRUE(fake->events.empty());
    fake->ready = true;
    FaceBookSDKAppEvent::SendCustomEvent("spin", {{"bet", int64_t{5}}, {"vip", true}});
    ASSERT_EQ(fake->events.size(), 1u);
    // The types survive the trip: std::get throws if bet had become text, as it does on the way to
    // the other service.
    EXPECT_EQ(std::get<int64_t>(fake->events[0].second.at("bet")), 5);
    EXPECT_TRUE(std::get<bool>(fake->events[0].second.at("vip")));
    fake->ready = false;
    FaceBookSDKAppEvent::SendBuyEvent("gems_100", 4.99);  // no initialisation check
    ASSERT_EQ(fake->purchases.size(), 1u);
    EXPECT_DOUBLE_EQ(fake->purchases[0].first, 4.99);
    EXPECT_EQ(std::get<std::string>(fake->purchases[0].second.at("productId")), "gems_100");
    EXPECT_DOUBLE_EQ(std::get<double>(fake->purchases[0].second.at("fDollar")), 4.99);
    AdsServices::Instance().Close();
    AdsServices::Instance().Open();
}

TEST_F(AttributionTest, EventsGoToTheServerEndpointWithTheirTextValues) {
    // The trailing slash checks the joining of root and path: the handler is registered with a
    // single slash in front of inappevent.
    AdsServices::Instance().installAttribution(make(server.origin() + "/"));
    auto* s = static_cast<ServerEventsAttribution*>(AdsServices::Instance().attribution());
    AppsFlyerEvent::SendCustomEvent("level_up", {{"level", int64_t{5}}, {"vip", true}, {"name", std::string("x")}});
    AppsFlyerEvent::SendBuyEvent("gems_100", 4.99);
    // hits() grows when the server receives a request, the queue shrinks once the answer has been
    // handled; waiting for both avoids stopping between the two.
    ASSERT_TRUE(runUntil(*s, [&] { return hits() == 2 && s->queuedCount() == 0; }));
    std::lock_guard lock(received.m);
    EXPECT_EQ(received.keys, (std::vector<std::string>{kDevKey, kDevKey}));
    rapidjson::Document a, b;
    a.Parse(received.bodies[0].c_str());
    b.Parse(received.bodies[1].c_str());
    ASSERT_TRUE(a.IsObject() && b.IsObject());
    EXPECT_STREQ(a["eventName"].GetString(), "level_up");
    // eventValue is a string holding JSON, not a nested object. Its values are turned into text (5
    // becomes "5", true becomes "true") and its names are sorted.
    EXPECT_STREQ(a["eventValue"].GetString(), R"({"level":"5","name":"x","vip":"true"})");
    EXPECT_STREQ(a["eventTime"].GetString(), "2026-01-01 12:00:00.123");
    EXPECT_STREQ(a["af_events_api"].GetString(), "true");
    EXPECT_STREQ(a["customer_user_id"].GetString(), "player-7");
    EXPECT_STREQ(a["advertising_id"].GetString(), kAdId);
    // The id is generated, so its shape is checked: digits, a hyphen, then exactly 19 digits.
    EXPECT_TRUE(std::regex_match(a["appsflyer_id"].GetString(), std::regex("[0-9]+-[0-9]{19}")));
    // SendBuyEvent sends no name of its own: product and price become the content id and revenue
    // of a fixed purchase event.
    EXPECT_STREQ(b["eventName"].GetString(), "af_purchase");
    EXPECT_STREQ(b["eventValue"].GetString(), R"({"af_content_id":"gems_100","af_revenue":"4.99"})");
}

TEST_F(AttributionTest, AnEventMadeOfflineIsDeliveredOnceAfterTheNetworkReturns) {
    {
        auto offline = make("http://127.0.0.1:1");  // nothing listens: refused
        offline->sendEvent("tutorial_done", {{"step", "3"}});
        // A next attempt above 0 means that the failure was handled and a retry planned; before
        // that, "not sending" could also mean not yet started.
        ASSERT_TRUE(runUntil(*offline, [&] { return offline->nextAttemptAt() > 0 && !offline->sending(); }));
        EXPECT_TRUE(log.containsSubstring("AppsFlyer: sending an event failed"));
        EXPECT_EQ(offline->queuedCount(), 1);
    }  // the app stops with the event still queued
    // Opens the same events.db, the sole link between the two services, so the event can arrive
    // only if it was stored on disk.
    auto online = make(server.origin());
    ASSERT_TRUE(runUntil(*online, [&] { return online->queuedCount() == 0 && !online->sending(); }));
    world.runFrames(60);
    // Hands in times up to 59 s ahead, far beyond the 1 s first retry, so that a copy left in the
    // queue would come due.
    for (int i = 0; i < 60; ++i) online->update(world.time().unscaledTime + i);
    EXPECT_EQ(hits(), 1u);
    std::lock_guard lock(received.m);
    EXPECT_NE(received.bodies[0].find("tutorial_done"), std::string::npos);
}

TEST_F(AttributionTest, ServerFailuresAreRetriedWithGrowingDelays) {
    auto s = make(server.origin());
    status = 503;
    s->sendEvent("a", {});
    // Waiting for the send to end matters: nextAttemptAt is moved when the failure is handled, not
    // when the server sees the request.
    ASSERT_TRUE(runUntil(*s, [&] { return hits() == 1 && !s->sending(); }));
    const double firstRetry = s->nextAttemptAt();
    ASSERT_TRUE(runUntil(*s, [&] { return hits() == 2 && !s->sending(); }));
    // If the first failure is at t, the retry is due at t+1; that one fails and the next is due
    // near t+3. The difference is about 2 with growing delays and about 1 with constant ones, and
    // 1.5 separates them.
    EXPECT_GT(s->nextAttemptAt() - firstRetry, 1.5);  // 1 s, then 2 s
    status = 200;
    ASSERT_TRUE(runUntil(*s, [&] { return s->queuedCount() == 0 && !s->sending(); }));
    EXPECT_EQ(hits(), 3u);
}

// A refused form moves the event aside with the server's answer, readable until it ages out.
TEST_F(AttributionTest, ARefusedEventGoesToTheDeadLettersWithTheServersAnswer) {
    {
        auto s = make(server.origin());
        status = 400;
        s->sendEvent("a", {{"k", "v"}});
        // The queue empties here because the event was moved aside, not because it was delivered.
        ASSERT_TRUE(runUntil(*s, [&] { return s->queuedCount() == 0 && !s->sending(); }));
        EXPECT_TRUE(log.containsSubstring("moved to the dead letters, the server refused it (HTTP 400: eventName is not allowed)"));
        const auto dead = s->queue().deadLetters();
        ASSERT_EQ(dead.size(), 1u);
        EXPECT_EQ(dead[0].status, 400);
        EXPECT_EQ(dead[0].answer, "eventName is not allowed");
        EXPECT_EQ(dead[0].failedAtMs, kNoon);
        EXPECT_NE(dead[0].body.find(R"("eventName":"a")"), std::string::npos) << dead[0].body;
        status = 200;
        s->sendEvent("b", {});  // the queue goes on behind it
        ASSERT_TRUE(runUntil(*s, [&] { return s->queuedCount() == 0 && !s->sending(); }));
        // One request for each event: the refused one was not sent again.
        EXPECT_EQ(hits(), 2u);
    }
    nowMs = kNoon + 29 * 86400000LL;
    // The block above has closed the first service. This one reopens the same file on day 29, and
    // the next on day 31, so the pair brackets the 30-day limit.
    EXPECT_EQ(make(server.origin())->queue().deadLetters().size(), 1u) << "kept for 30 days";
    nowMs = kNoon + 31 * 86400000LL;
    EXPECT_TRUE(make(server.origin())->queue().deadLetters().empty());
}

// A wrong or rotated key: nothing is lost, nothing more is sent with it, one log line says why.
TEST_F(AttributionTest, ARefusedKeyKeepsEveryEventUntilTheKeyChanges) {
    for (int refusal : {401, 403}) {
        SCOPED_TRACE(refusal);
        {
            // Restarts hits() at 0 for the second refusal code. The queue needs no reset, since
            // the pass before has drained it.
            std::lock_guard lock(received.m);
            received.bodies.clear();
        }
        auto s = make(server.origin());
        status = refusal;
        for (const char* name : {"a", "b", "c"}) s->sendEvent(name, {});
        // Three events are queued but one request goes out: the first refusal stops the rest.
        ASSERT_TRUE(runUntil(*s, [&] { return hits() == 1 && !s->sending(); }));
        // Frames well past the first retries (1 s, 2 s): nothing more goes out.
        const double until = world.time().unscaledTime + 10;
        // Ends on a second request or after 10 game seconds, about 300 frames; the large frame
        // bound keeps the time limit decisive.
        ASSERT_TRUE(runUntil(*s, [&] { return hits() > 1 || world.time().unscaledTime > until; }, 100000));
        EXPECT_EQ(hits(), 1u);
        // Unlike a 400, a refused key does not count against the event: the three stay queued, in
        // place of moving to the dead letters.
        EXPECT_EQ(s->queuedCount(), 3);
        EXPECT_TRUE(s->queue().deadLetters().empty());
        // The server echoed the key, and the log shows *** in its place. The count of one also
        // shows that the line is not repeated while sending is stopped.
        EXPECT_EQ(log.count("AppsFlyer: the server refused the developer key (HTTP " + std::to_string(refusal) +
                            ": invalid dev key ***); 3 events are kept and sending stops until the key changes or the app restarts"),
                  1u);
        status = 200;
        // A different key on the running service lifts the stop; startSDK is not called again.
        s->initSDK("Zz9yXw8vUt7sRq6pOn5mLk", "id42", nullptr);
        ASSERT_TRUE(runUntil(*s, [&] { return s->queuedCount() == 0 && !s->sending(); }));
        // One refused request plus three delivered ones: the event that met the refusal is sent
        // again.
        EXPECT_EQ(hits(), 4u);
        log.clear();
    }
}

TEST_F(AttributionTest, AnOversizedEventIsRefusedWithTheReason) {
    auto s = make(server.origin());
    s->sendEvent("big", {{"blob", std::string(1100, 'x')}});
    EXPECT_EQ(s->queuedCount(), 0);
    // The value is {"blob":"..."}: 1100 characters plus 11 for the name, quotes, colon and braces
    // make 1111.
    EXPECT_TRUE(log.containsSubstring("AppsFlyer: event \"big\" refused: its value is 1111 bytes, over the 1024-byte limit"));
    // The value fits, the whole request does not.
    s->sendEvent("long", {{"blob", std::string(900, 'x')}});
    // 900 characters make a value of 911 bytes, under 1024; the event name, time and ids around it
    // push the request over.
    EXPECT_EQ(s->queuedCount(), 0);
    EXPECT_TRUE(log.containsSubstring("AppsFlyer: event \"long\" refused: its request is "));
    EXPECT_TRUE(log.containsSubstring("bytes, over the service's 1024-byte limit"));
}

TEST_F(AttributionTest, ADamagedQueueIsReportedAndRebuilt) {
    {
        // The inner block closes the file before the service opens it.
        std::ofstream junk(dir.file("events.db"), std::ios::binary);
        junk << std::string(8192, '\x33');
    }
    auto s = make(server.origin());
    EXPECT_TRUE(log.containsSubstring("AttributionEventQueue: damaged database"));
    s->sendEvent("after", {});
    EXPECT_EQ(s->queuedCount(), 1);
}

TEST_F(AttributionTest, TheFrontStartsTheLibraryAndHearsConversionDataWithoutLoggingTheKey) {
    struct Row {
        std::string devKey, conversion, expect;
    };
    // The log is not cleared between rows, so each expected text has to differ from the others. In
    // the last row the key has 5 characters and not 22, and the front reports the setting itself.
    const std::vector<Row> rows = {
        {kDevKey, R"({"af_status":"Organic"})", R"(AppsFlyer: onConversionDataSuccess: {"af_status":"Organic"})"},
        {kDevKey, "", "AppsFlyer: onConversionDataFail: no conversion data on this platform"},
        {"short", "", "AppsFlyerSDKInterface: the setting \"attributionDevKey\" is not 22 letters and digits; events are "
                      "kept and sent once the library can start"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.expect);
        AppSettings& st = AppSettings::Instance();
        st.values["attributionDevKey"] = r.devKey;
        st.values["attributionAppId"] = "id42";
        st.values["attributionConversionData"] = r.conversion;
        // Set before Init, along with the three values above, because the front starts from the
        // settings.
        st.persistentDataFolder = dir.path();
        AdsServices::Instance().Open();
        AppsFlyerSDKInterface::Init();
        world.runFrames(2);
        EXPECT_TRUE(log.contains(r.expect));
        // The front is a singleton on a scene object; removing it makes the next row start with a
        // new one and its own settings. The frame after it runs before the services close.
        engine::Object::destroy(AppsFlyerSDKInterface::Instance()->sceneObject());
        world.runFrame();
        AdsServices::Instance().Close();
        // The settings are shared by the whole process, so leftovers would reach later tests.
        for (const char* k : {"attributionDevKey", "attributionAppId", "attributionConversionData"}) st.values.erase(k);
    }
}

}  // namespace
