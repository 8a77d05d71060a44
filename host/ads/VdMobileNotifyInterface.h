// The host's front to local notifications: sets up the one channel, schedules notifications for
// the scripts, clears shown ones when the player returns and cancels everything on request.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/ClassRegistry.h"
#include "host/base/SingleTonComponent.h"
#include "host/online/DateTime.h"
#include "services/notifications/NotificationsManager.h"

class VdMobileNotifyInterface : public SingleTonComponent<VdMobileNotifyInterface> {
    SLOT_CLASS(VdMobileNotifyInterface)
public:
    static constexpr const char* kChannelId = "orbitjoys_game_channel0";

    // Only makes sure the singleton exists.
    static void Init();
    // deliveryTime: UTC milliseconds.
    void SendNotification(const std::string& title, const std::string& body, int64_t deliveryTime);
    void CancelAllNotifications();

    void onFirstFrame() override;
    void onEnabled() override;
    void onDisabled() override;
    void onAppFocus(bool hasFocus) override;

    engine::Ref<services::notifications::NotificationsManager> manager;

    // "Queueing event with text " + the text in double quotes.
    static void QueueEvent(const std::string& text);
    // 24-hour "HH:mm" of a UTC-millisecond time, in the device's time zone (TimeUtility's).
    static std::string FormatHoursMinutes(int64_t utcMilliseconds);
    // A delivery time from the scripts as UTC milliseconds: seconds since 1970 (none when not a
    // finite time in the years 1 to 9999), or a date-time (local and unspecified ones in the
    // device's zone).
    static std::optional<int64_t> DeliveryMilliseconds(double secondsSince1970);
    static int64_t DeliveryMilliseconds(const DateTime& when);

private:
    void subscribe();
    void unsubscribe();
    void OnDelivered(const services::notifications::PendingNotification& p);
    void OnExpired(const services::notifications::PendingNotification& p);
    engine::Routine ShowDeliveredNextFrame(std::string id);
    int deliveredSubscription_ = 0, expiredSubscription_ = 0;
};
