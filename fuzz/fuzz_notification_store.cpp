// The notification store: any bytes as the schedule's database file. The manager opens it
// (a damaged file is moved aside and replaced), reads the schedule and delivers what falls due
// over a few frames; then the file is removed.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "FuzzWorld.h"
#include "engine/core/SceneObject.h"
#include "services/notifications/NotificationsManager.h"

FUZZ_TARGET(notification_store) {
    namespace fs = std::filesystem;
    engine::World& world = fuzzWorld();
    // In memory where the system has a folder for it: the database's syncs would set the pace.
    static const fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                ("slot-fuzz-notify-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "notifications.db";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    using services::notifications::NotificationsManager;
    engine::SceneObject* o = world.createObject("notifications");
    auto* manager = o->addComponent<NotificationsManager>();
    int64_t now = 1'700'000'000'000;
    manager->storePath = file.string();
    manager->mShowToast = false;
    manager->nowMilliseconds = [&now] { return now; };
    size_t heard = 0;
    manager->SubscribeDelivered([&](const services::notifications::PendingNotification&) { ++heard; });
    manager->SubscribeExpired([&](const services::notifications::PendingNotification&) { ++heard; });
    manager->Initialize({{"default", "Default", "fuzz"}});
    const size_t scheduled = manager->scheduledCount();
    for (int frame = 0; frame < 3; ++frame) {
        now += int64_t(1) << (frame * 20);
        manager->onUpdate();
    }
    FUZZ_CHECK(manager->scheduledCount() <= scheduled);
    engine::Object::destroyImmediate(o);
    fs::remove_all(dir);
    return 0;
}
