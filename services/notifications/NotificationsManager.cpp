// Scheduling, persistence and delivery of local notifications.
#include "services/notifications/NotificationsManager.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "services/common/SqliteStore.h"

namespace services::notifications {

// Keeps local notifications in memory, mirrored in a SQLite table when a store path is set, and
// hands them to subscribers from the frame update. Initialize must come first: until then creating
// and scheduling return nothing and onUpdate does nothing. It sorts stored rows into those already
// due and those still ahead. Each onUpdate then raises the expired notices left from loading,
// moves due entries out of the schedule, and reports them as delivered through the subscriber list
// that both kinds of notice share.
const engine::ClassInfo& NotificationsManager::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<NotificationsManager>("NotificationsManager")
                                            .base<engine::Component>()
                                            .field("mShowToast", &NotificationsManager::mShowToast)
                                            .done();
    return c;
}
SLOT_REGISTER(NotificationsManager);

// Both are defined here because the header only forward-declares SqliteStore, and unique_ptr needs
// the complete type to destroy it.
NotificationsManager::NotificationsManager() = default;
NotificationsManager::~NotificationsManager() = default;

int64_t NotificationsManager::now() const {
    if (nowMilliseconds) return nowMilliseconds();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A repeated call only replaces the channels; the stored rows are loaded once, so entries are not
// duplicated.
void NotificationsManager::Initialize(const std::vector<GameNotificationChannel>& channels) {
    channels_ = channels;
    if (initialized_) return;
    initialized_ = true;
    // The manager already counts as initialised here, so without a path scheduling still works, in
    // memory only.
    if (storePath.empty()) {
        engine::Log::warning("NotificationsManager: no store path; notifications will not persist");
        return;
    }
    store_ = std::make_unique<SqliteStore>(storePath,
                                           "CREATE TABLE IF NOT EXISTS scheduled (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                           "title TEXT NOT NULL, body TEXT NOT NULL, grp TEXT NOT NULL, "
                                           "badge INTEGER NOT NULL, delivery INTEGER NOT NULL)",
                                           "NotificationsManager");
    // Read once so that every row is judged against the same instant: with t = 1000, a delivery at
    // 1000 is expired and one at 1001 stays scheduled.
    const int64_t t = now();
    SqliteStore::Statement st(*store_, "SELECT id, title, body, grp, badge, delivery FROM scheduled ORDER BY delivery, id");
    st.run([&](SqliteStore::Statement& row) {
        PendingNotification p;
        p.Notification.Id = row.integer(0);
        p.Notification.Title = row.text(1);
        p.Notification.Body = row.text(2);
        p.Notification.Group = row.text(3);
        p.Notification.BadgeNumber = static_cast<int>(row.integer(4));
        p.Notification.DeliveryTime = row.integer(5);
        (p.Notification.DeliveryTime <= t ? expired_ : scheduled_).push_back(std::move(p));
    });
    // The expired ones were due while the app was not running: they are not shown any more.
    for (const auto& p : expired_) {
        // The row goes now, while the in-memory copy waits for the first onUpdate, so the next
        // start does not load it again.
        SqliteStore::Statement del(*store_, "DELETE FROM scheduled WHERE id = ?1");
        del.bind(1, *p.Notification.Id).run();
    }
}

std::shared_ptr<GameNotification> NotificationsManager::CreateNotification() {
    if (!initialized_) return nullptr;
    return std::make_shared<GameNotification>();
}

std::optional<PendingNotification> NotificationsManager::ScheduleNotification(const GameNotification& notification) {
    if (!initialized_) return std::nullopt;
    PendingNotification p{notification};
    if (store_) {
        SqliteStore::Statement st(*store_,
                                  "INSERT INTO scheduled (title, body, grp, badge, delivery) VALUES (?1, ?2, ?3, ?4, ?5)");
        st.bind(1, notification.Title)
            .bind(2, notification.Body)
            .bind(3, notification.Group)
            .bind(4, static_cast<int64_t>(notification.BadgeNumber))
            .bind(5, notification.DeliveryTime);
        // The id is read straight after the insert, before another insert on this connection can
        // change it.
        if (st.run()) p.Notification.Id = store_->lastInsertId();
    }
    if (!p.Notification.Id) {
        // Counts down from zero, giving -1, then -2, which cannot meet the positive ids SQLite
        // assigns here.
        p.Notification.Id = --unsavedIds_;  // not persisted: a negative id of this run only
    }
    scheduled_.push_back(p);
    return p;
}

void NotificationsManager::DismissAllNotifications() { shown_.clear(); }

// Entries already shown, and expired ones still waiting for their notice, are left alone.
void NotificationsManager::CancelAllNotifications() {
    scheduled_.clear();
    if (store_) store_->exec("DELETE FROM scheduled");
}

// Both kinds draw ids from one counter, so Unsubscribe needs only the number.
int NotificationsManager::SubscribeDelivered(Notice notice) {
    notices_.push_back({nextNotice_, {true, std::move(notice)}});
    return nextNotice_++;
}

int NotificationsManager::SubscribeExpired(Notice notice) {
    notices_.push_back({nextNotice_, {false, std::move(notice)}});
    return nextNotice_++;
}

void NotificationsManager::Unsubscribe(int id) {
    notices_.erase(std::remove_if(notices_.begin(), notices_.end(), [id](auto& n) { return n.first == id; }),
                   notices_.end());
}

void NotificationsManager::raise(bool delivered, const PendingNotification& p) {
    auto copy = notices_;  // a notice may unsubscribe
    for (auto& n : copy)
        if (n.second.first == delivered && n.second.second) n.second.second(p);
}

void NotificationsManager::onUpdate() {
    if (!initialized_) return;
    if (!expired_.empty()) {
        // Moved to a local list before raising, so each expired entry is reported once.
        auto expired = std::move(expired_);
        expired_.clear();
        for (const auto& p : expired) raise(false, p);
    }
    const int64_t t = now();
    // Due entries leave scheduled_ before any notice runs, so a notice may schedule or cancel
    // without disturbing the loops.
    std::vector<PendingNotification> due;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (it->Notification.DeliveryTime <= t) {
            due.push_back(std::move(*it));
            it = scheduled_.erase(it);
        } else {
            ++it;
        }
    }
    // Stable, so equal times keep their scheduling order: A at 500, B at 300 and C at 300 are
    // delivered as B, C, A.
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) {
        return a.Notification.DeliveryTime < b.Notification.DeliveryTime;
    });
    for (const auto& p : due) {
        // Only positive ids have a row. It is deleted before the notice is raised, so a later
        // start does not report the same entry as expired.
        if (store_ && p.Notification.Id && *p.Notification.Id > 0) {
            SqliteStore::Statement del(*store_, "DELETE FROM scheduled WHERE id = ?1");
            del.bind(1, *p.Notification.Id).run();
        }
        shown_.push_back(p);
        if (mShowToast)
            engine::Log::info("NotificationsManager: [" + p.Notification.Title + "] " + p.Notification.Body);
        raise(true, p);
    }
}

}  // namespace services::notifications
