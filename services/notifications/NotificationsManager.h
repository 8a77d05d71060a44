// The local-notifications manager: a component over the desktop's stand-in for the phone's
// notification service. Scheduled notifications persist in SQLite, so those made before a
// restart are still due after it; while the app runs a due one is delivered (the delivered
// notice and a log line), and one that fell due while the app was not running raises the
// expired notice on the next start.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

namespace services {
class SqliteStore;
}

namespace services::notifications {

struct GameNotificationChannel {
    std::string id, name, description;
};

struct GameNotification {
    std::optional<int64_t> Id;  // given when scheduled
    std::string Title, Body, Group;
    int BadgeNumber = 0;
    int64_t DeliveryTime = 0;   // UTC milliseconds
};

struct PendingNotification {
    GameNotification Notification;
};

class NotificationsManager : public engine::Component {
    SLOT_CLASS(NotificationsManager)
public:
    using Notice = std::function<void(const PendingNotification&)>;

    NotificationsManager();
    ~NotificationsManager() override;

    // Before Initialize: where the schedule is kept.
    std::string storePath;
    bool mShowToast = true;  // log the delivered notification as an on-screen toast line
    // The service's clock (UTC milliseconds); the system clock unless a test sets one.
    std::function<int64_t()> nowMilliseconds;

    void Initialize(const std::vector<GameNotificationChannel>& channels);
    bool Initialized() const { return initialized_; }
    // None before Initialize.
    std::shared_ptr<GameNotification> CreateNotification();
    // Persists it and gives it an id; none when not initialised.
    std::optional<PendingNotification> ScheduleNotification(const GameNotification& notification);
    void DismissAllNotifications();
    void CancelAllNotifications();

    int SubscribeDelivered(Notice notice);
    int SubscribeExpired(Notice notice);
    void Unsubscribe(int id);

    size_t scheduledCount() const { return scheduled_.size(); }
    size_t shownCount() const { return shown_.size(); }
    const std::vector<GameNotificationChannel>& channels() const { return channels_; }

    void onUpdate() override;

private:
    int64_t now() const;
    void raise(bool delivered, const PendingNotification& p);

    std::unique_ptr<SqliteStore> store_;
    std::vector<GameNotificationChannel> channels_;
    std::vector<PendingNotification> scheduled_, shown_, expired_;
    std::vector<std::pair<int, std::pair<bool, Notice>>> notices_;  // id, (delivered?, notice)
    int nextNotice_ = 1;
    int64_t unsavedIds_ = 0;
    bool initialized_ = false;
};

}  // namespace services::notifications
