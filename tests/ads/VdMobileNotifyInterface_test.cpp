// Local notifications: scheduling and its log lines, delivery while running, expiry across a
// restart, focus and cancel, and a damaged schedule database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TemplateLoader.h"
#include "host/ads/VdMobileNotifyInterface.h"
#include "host/base/AppSettings.h"
#include "host/online/TimeUtility.h"
#include "tests/luabind/LuaTestEnv.h"
#include "tests/support/TempDir.h"

using services::notifications::NotificationsManager;

namespace {

// Follows a notification from SendNotification on the front, through the manager and its database
// file, to delivery and the log lines. Time is a variable that the tests set, and delivery happens
// while frames run, so a test moves the clock, runs a frame and then reads counts or lines. An
// AppRun is one run of the app; ending one and building another on the same file plays a restart.
// The script tests send from Lua, with a device zone that differs from the system's.
constexpr int64_t kNoon = 1767268800000;  // 2026-01-01 12:00:00 UTC

// One run of the app: a world holding the notifications object, on a clock the test sets.
struct AppRun {
    // The store path and clock are set before the first frame, in which the manager starts up. The
    // clock is kept as a pointer and read at each call, so the variable must outlive the run.
    explicit AppRun(const std::string& store, int64_t* clock) {
        world.makeCurrent();
        engine::SceneObject* o = world.createObject("NotificationsManager");
        manager = o->addComponent<NotificationsManager>();
        manager->storePath = store;
        manager->nowMilliseconds = [clock] { return *clock; };
        front = o->addComponent<VdMobileNotifyInterface>();
        world.runFrame();  // first frame: the channel is set up
    }
    engine::World world;
    // Both components belong to the world's object; the pointers are good as long as this run is.
    NotificationsManager* manager;
    VdMobileNotifyInterface* front;
};

class NotifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the zone so that times in the log, such as 12:05, do not depend on the machine.
        // tzset makes the C library take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    testsupport::TempDir dir{"slot-notify"};
    // Built from dir, which therefore has to be declared first.
    std::string store = dir.file("notifications.db");
    int64_t now = kNoon;
};

// The boot copies the notifications template before any script environment exists: both
// classes are known by name from the start.
TEST(NotifyTemplate, ItsClassesAreKnownBeforeAnyEnvironment) {
    engine::World world;
    world.makeCurrent();
    std::string error;
    auto t = engine::TemplateLoader::Parse(R"({"name": "NotificationsManager", "components": [
        {"type": "NotificationsManager", "mShowToast": true}, {"type": "VdMobileNotifyInterface"}]})",
                                           "NotificationsManager.json", &error);
    ASSERT_TRUE(t) << error;
    engine::SceneObject* o = t->Instantiate(world);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->getComponent<NotificationsManager>());
    EXPECT_TRUE(o->getComponent<VdMobileNotifyInterface>());
}

TEST_F(NotifyTest, ScheduledNotificationIsLoggedAndDeliveredWithItsLineOnTheNextFrame) {
    AppRun run(store, &now);
    ASSERT_TRUE(run.manager->Initialized());
    ASSERT_EQ(run.manager->channels().size(), 1u);
    EXPECT_EQ(run.manager->channels()[0].id, "orbitjoys_game_channel0");
    EXPECT_EQ(run.manager->channels()[0].name, "Default Game Channel");
    EXPECT_EQ(run.manager->channels()[0].description, "Generic notifications");
    engine::LogCapture log;
    // Due at 12:05:03; the log line shows hours and minutes and drops the 3 seconds.
    run.front->SendNotification("Spins", "Free spins wait", kNoon + 5 * 60000 + 3000);
    EXPECT_TRUE(log.contains("Queueing event with text \"Queued event with ID \"1\" at time 12:05\""));
    run.world.runFrame();
    // The clock still says 12:00, so the frame delivers nothing.
    EXPECT_EQ(run.manager->scheduledCount(), 1u);
    // 12:06, just past the due time.
    now += 6 * 60000;
    run.world.runFrame();  // delivered now; its line waits one frame
    EXPECT_FALSE(log.containsSubstring("shown in foreground"));
    run.world.runFrame();
    EXPECT_EQ(log.count("Queueing event with text \"Notification with ID \"1\" shown in foreground.\""), 1u);
    // More frames must not repeat the line: it is written once for each delivery.
    run.world.runFrames(3);
    EXPECT_EQ(log.count("Queueing event with text \"Notification with ID \"1\" shown in foreground.\""), 1u);
}

TEST_F(NotifyTest, PastTimesAndEmptyTitlesAreStillScheduledAndDelivered) {
    AppRun run(store, &now);
    engine::LogCapture log;
    // Due a minute ago, but sent during this run, so it is delivered and not reported as expired,
    // unlike one missed while the app was closed.
    run.front->SendNotification("", "no title", kNoon - 60000);
    // One frame delivers, the next writes the line.
    run.world.runFrames(2);
    EXPECT_TRUE(log.contains("Queueing event with text \"Notification with ID \"1\" shown in foreground.\""));
    EXPECT_EQ(run.manager->shownCount(), 1u);
}

TEST_F(NotifyTest, ScheduledBeforeARestartStillDueAfterItAndMissedOnesExpire) {
    {
        AppRun first(store, &now);
        first.front->SendNotification("Soon", "a", kNoon + 60000);
        first.front->SendNotification("Later", "b", kNoon + 3600000);
    }
    // Two minutes on: "Soon" was due after one minute, "Later" after sixty.
    now = kNoon + 120000;  // "Soon" fell due while the app was closed
    // Capture starts before the second run is built, because its constructor already runs a frame.
    engine::LogCapture log;
    AppRun second(store, &now);
    second.world.runFrame();
    EXPECT_EQ(log.count("Queueing event with text \"Notification with title \"Soon\" expired and was not displayed.\""), 1u);
    EXPECT_EQ(second.manager->scheduledCount(), 1u);
    // Exactly the due time, so a notification is delivered when the clock equals it, not only
    // after.
    now = kNoon + 3600000;
    second.world.runFrames(2);
    // ID 2 was given out in the first run and is kept across the restart.
    EXPECT_TRUE(log.contains("Queueing event with text \"Notification with ID \"2\" shown in foreground.\""));
    EXPECT_FALSE(log.containsSubstring("\"Later\" expired"));
}

TEST_F(NotifyTest, FocusClearsShownButKeepsScheduledAndCancelRemovesAllForGood) {
    {
        AppRun run(store, &now);
        // Due at the current time, so the next frame shows it, while the second waits a day.
        run.front->SendNotification("Now", "a", kNoon);
        run.front->SendNotification("Tomorrow", "b", kNoon + 86400000);
        run.world.runFrame();
        EXPECT_EQ(run.manager->shownCount(), 1u);
        run.world.sendAppFocus(false);
        // Losing focus clears nothing; regaining it does.
        EXPECT_EQ(run.manager->shownCount(), 1u);
        run.world.sendAppFocus(true);
        EXPECT_EQ(run.manager->shownCount(), 0u);
        EXPECT_EQ(run.manager->scheduledCount(), 1u);
        run.front->CancelAllNotifications();
        // The count drops at once, without a frame in between.
        EXPECT_EQ(run.manager->scheduledCount(), 0u);
    }
    // A day past the due time of "Tomorrow". Had the cancel missed the database, this run would
    // report it as expired.
    now += 2 * 86400000;
    engine::LogCapture log;
    AppRun again(store, &now);
    again.world.runFrames(2);
    EXPECT_FALSE(log.containsSubstring("expired"));
    EXPECT_EQ(again.manager->scheduledCount(), 0u);
}

TEST_F(NotifyTest, ADamagedScheduleIsReportedAndRebuilt) {
    {
        std::ofstream junk(store, std::ios::binary);
        junk << std::string(4096, '\x5a');
    }
    // The damage is reported while the run is being built, so the capture has to exist first.
    engine::LogCapture log;
    AppRun run(store, &now);
    EXPECT_TRUE(log.containsSubstring("NotificationsManager: damaged database"));
    run.front->SendNotification("After", "rebuild", kNoon + 60000);
    EXPECT_EQ(run.manager->scheduledCount(), 1u);
    // The rebuilt schedule numbers from 1 again.
    EXPECT_TRUE(log.containsSubstring("Queued event with ID \"1\""));
}

TEST_F(NotifyTest, WithoutAManagerNothingIsScheduled) {
    engine::World world;
    world.makeCurrent();
    engine::LogCapture log;
    // The front sits on an object without a manager; sending then logs the lack and returns
    // without queueing.
    auto* front = world.createObject("alone")->addComponent<VdMobileNotifyInterface>();
    world.runFrame();
    front->SendNotification("t", "b", kNoon);
    EXPECT_FALSE(log.containsSubstring("Queued event"));
    EXPECT_TRUE(log.containsSubstring("no NotificationsManager"));
}

// The scripts give seconds since 1970 or a Host.DateTime; the log line shows the delivery time
// in the device's zone (the timeZone setting), never the system's.
class NotifyScriptTest : public luabind_test::LuaTest {
protected:
    void SetUp() override {
        // 12:05 UTC is 07:05 in New York and 20:05 in Shanghai, so the line shows which zone was
        // used.
        setenv("TZ", "America/New_York", 1);  // the system's zone, unlike the device's
        tzset();
        std::string error;
        AppSettings::Instance().set(TimeUtility::kTimeZoneSetting, "Asia/Shanghai", error);
        engine::SceneObject* o = world.createObject("NotificationsManager");
        manager = o->addComponent<NotificationsManager>();
        manager->storePath = dir.file("notifications.db");
        // The clock stays at noon, so notifications for 12:05 remain scheduled throughout the
        // test.
        manager->nowMilliseconds = [] { return kNoon; };
        o->addComponent<VdMobileNotifyInterface>();
        world.runFrame();
    }
    void TearDown() override {
        // Setting and TZ belong to the process, so both are put back for the tests that follow.
        AppSettings::Instance().values.erase(TimeUtility::kTimeZoneSetting);
        setenv("TZ", "UTC", 1);
        tzset();
    }
    testsupport::TempDir dir{"slot-notify-lua"};
    NotificationsManager* manager = nullptr;
};

TEST_F(NotifyScriptTest, DeliveryTimesAreSecondsOrDateTimesAndShownInTheDevicesZone) {
    engine::LogCapture log;
    struct Case {
        const char* when;  // a Lua expression for 2026-01-01 12:05 UTC (20:05 in Shanghai)
    };
    // 1767269100 is noon (1767268800) plus 300 seconds. The half second does not change the line,
    // and a date without a kind is read as local time, in the device's zone.
    for (const Case& c : {Case{"1767269100"}, Case{"1767269100.5"},
                          Case{"Host.DateTime.FromDate(2026, 1, 1, 12, 5, 0, Host.DateTimeKind.Utc)"},
                          Case{"Host.DateTime.FromDate(2026, 1, 1, 20, 5, 0, Host.DateTimeKind.Local)"},
                          Case{"Host.DateTime.FromDate(2026, 1, 1, 20, 5, 0)"}}) {
        SCOPED_TRACE(c.when);
        log.clear();
        run(std::string("Host.VdMobileNotifyInterface.Instance:SendNotification('Spins', 'wait', ") + c.when + ")");
        // Nothing is delivered here, so the number scheduled so far equals the newest ID: 1 for
        // the first case, 5 for the last.
        EXPECT_EQ(log.count(std::string("Queueing event with text \"Queued event with ID \"") +
                            std::to_string(manager->scheduledCount()) + "\" at time 20:05\""),
                  1u);
    }
    EXPECT_EQ(manager->scheduledCount(), 5u);
}

TEST_F(NotifyScriptTest, ADeliveryTimeThatIsNoTimeIsALuaErrorNamingTheArgument) {
    // Not a number, both infinities, finite values too large for a time, 2^63, which is one more
    // than a signed 64-bit integer holds, and two arguments that are no numbers.
    for (const char* bad : {"0/0", "1/0", "-1/0", "1e300", "-1e300", "2^63", "'noon'", "{}"}) {
        SCOPED_TRACE(bad);
        const std::string error =
            fail(std::string("Host.VdMobileNotifyInterface.Instance:SendNotification('t', 'b', ") + bad + ")");
        // The message counts deliveryTime as argument 3, after title and text: the object before
        // the colon is left out of the count.
        EXPECT_NE(error.find("VdMobileNotifyInterface:SendNotification: argument #3 (deliveryTime)"), std::string::npos)
            << error;
    }
    // The argument is refused before anything is queued.
    EXPECT_EQ(manager->scheduledCount(), 0u);
}

}  // namespace
