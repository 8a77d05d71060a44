// Channel set-up, scheduling and the delivered and expired notices of local notifications.
#include "host/ads/VdMobileNotifyInterface.h"

#include <ctime>

#include "engine/core/Log.h"
#include "host/ads/AdsServices.h"
#include "luabind/Declare.h"

using services::notifications::NotificationsManager;
using services::notifications::PendingNotification;

void VdMobileNotifyInterface::Init() { Instance(); }

void VdMobileNotifyInterface::QueueEvent(const std::string& text) {
    engine::Log::info("Queueing event with text \"" + text + "\"");
}

std::string VdMobileNotifyInterface::FormatHoursMinutes(int64_t ms) {
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char out[8];
    std::snprintf(out, sizeof out, "%02d:%02d", tm.tm_hour, tm.tm_min);
    return out;
}

void VdMobileNotifyInterface::onFirstFrame() {
    NotificationsManager* m = sceneObject()->getComponent<NotificationsManager>();
    if (!m) {
        engine::Log::error("VdMobileNotifyInterface: no NotificationsManager on " + sceneObject()->name());
        return;
    }
    manager.reset(m);
    if (m->storePath.empty()) m->storePath = AdsServices::storeFolder() + "/notifications.db";
    m->Initialize({{kChannelId, "Default Game Channel", "Generic notifications"}});
    // The manager is only known now, after the first enable: subscribe here too.
    if (isActiveAndEnabled()) subscribe();
}

void VdMobileNotifyInterface::onEnabled() {
    if (manager) subscribe();
}

void VdMobileNotifyInterface::onDisabled() { unsubscribe(); }

void VdMobileNotifyInterface::subscribe() {
    NotificationsManager* m = manager.get();
    if (!m || deliveredSubscription_) return;
    engine::Ref<VdMobileNotifyInterface> self(this);
    deliveredSubscription_ = m->SubscribeDelivered([self](const PendingNotification& p) {
        if (auto* c = self.get()) c->OnDelivered(p);
    });
    expiredSubscription_ = m->SubscribeExpired([self](const PendingNotification& p) {
        if (auto* c = self.get()) c->OnExpired(p);
    });
}

void VdMobileNotifyInterface::unsubscribe() {
    if (NotificationsManager* m = manager.get()) {
        if (deliveredSubscription_) m->Unsubscribe(deliveredSubscription_);
        if (expiredSubscription_) m->Unsubscribe(expiredSubscription_);
    }
    deliveredSubscription_ = expiredSubscription_ = 0;
}

void VdMobileNotifyInterface::onAppFocus(bool hasFocus) {
    if (!hasFocus) return;
    if (NotificationsManager* m = manager.get()) m->DismissAllNotifications();
}

void VdMobileNotifyInterface::SendNotification(const std::string& title, const std::string& body, int64_t deliveryTime) {
    NotificationsManager* m = manager.get();
    if (!m) return;
    auto notification = m->CreateNotification();
    if (!notification) return;
    notification->Title = title;
    notification->Body = body;
    notification->Group = kChannelId;
    notification->DeliveryTime = deliveryTime;
    notification->BadgeNumber = 1;
    auto pending = m->ScheduleNotification(*notification);
    const std::string id = pending && pending->Notification.Id ? std::to_string(*pending->Notification.Id) : "";
    QueueEvent("Queued event with ID \"" + id + "\" at time " + FormatHoursMinutes(deliveryTime));
}

void VdMobileNotifyInterface::CancelAllNotifications() {
    NotificationsManager* m = manager.get();
    if (!m) {
        engine::Log::error("VdMobileNotifyInterface: CancelAllNotifications without a NotificationsManager");
        return;
    }
    m->DismissAllNotifications();
    m->CancelAllNotifications();
}

void VdMobileNotifyInterface::OnDelivered(const PendingNotification& p) {
    startRoutine(ShowDeliveredNextFrame(p.Notification.Id ? std::to_string(*p.Notification.Id) : ""));
}

engine::Routine VdMobileNotifyInterface::ShowDeliveredNextFrame(std::string id) {
    co_await engine::NextFrame{};
    QueueEvent("Notification with ID \"" + id + "\" shown in foreground.");
}

void VdMobileNotifyInterface::OnExpired(const PendingNotification& p) {
    QueueEvent("Notification with title \"" + p.Notification.Title + "\" expired and was not displayed.");
}

SLOT_DECLARE(VdMobileNotifyInterface, "VdMobileNotifyInterface") {
    c.base<engine::Component>()
        .staticProperty("Instance", [] { return VdMobileNotifyInterface::Instance(); })
        .staticFunction("Init", [] { VdMobileNotifyInterface::Init(); })
        .method("SendNotification",
                [](VdMobileNotifyInterface& c, const std::string& title, const std::string& body, double deliveryTime) {
                    // The scripts give seconds since 1970 (os.time()).
                    c.SendNotification(title, body, static_cast<int64_t>(deliveryTime * 1000.0));
                })
        .method<&VdMobileNotifyInterface::CancelAllNotifications>("CancelAllNotifications");
}
// The boot copies the notifications template before any script environment exports the class.
SLOT_REGISTER(VdMobileNotifyInterface);
