// Channel set-up, scheduling and the delivered and expired notices of local notifications.
#include "host/ads/VdMobileNotifyInterface.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Log.h"
#include "host/ads/AdsServices.h"
#include "host/online/DateTime.h"
#include "host/online/TimeUtility.h"
#include "luabind/Declare.h"
#include "luabind/Stack.h"

using services::notifications::NotificationsManager;
using services::notifications::PendingNotification;

// The manager is not known yet when this returns: onFirstFrame finds it and sets up the channel.
// Until then SendNotification returns without scheduling anything.
void VdMobileNotifyInterface::Init() { Instance(); }

void VdMobileNotifyInterface::QueueEvent(const std::string& text) {
    engine::Log::info("Queueing event with text \"" + text + "\"");
}

std::string VdMobileNotifyInterface::FormatHoursMinutes(int64_t ms) {
    // Rounds down to whole seconds, where plain division would round towards zero: -1 ms gives 0 -
    // 1 = -1 s, while -1000 ms has no remainder and stays -1 s.
    const int64_t secs = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    const DateTime local = TimeUtility::GetLocalTimeFromUTCTime(DateTime::FromUnixSeconds(secs, DateTimeKind::Utc));
    char out[8];
    std::snprintf(out, sizeof out, "%02d:%02d", local.Hour(), local.Minute());
    return out;
}

std::optional<int64_t> VdMobileNotifyInterface::DeliveryMilliseconds(double secondsSince1970) {
    // The calendar a date-time can name: years 1 to 9999.
    constexpr double first = -62135596800.0, last = 253402300799.0;
    // Written as a negated range test because NaN fails both comparisons and is refused with the
    // rest. The bounds also keep the product below well inside int64_t.
    if (!(secondsSince1970 >= first && secondsSince1970 <= last)) return std::nullopt;  // NaN too
    // Floors, so 1.2345 s becomes 1234 ms and -0.0005 s becomes -1 ms.
    return static_cast<int64_t>(std::floor(secondsSince1970 * 1000.0));
}

// Ticks are 100 ns, 10,000 to the millisecond. The result is rounded down like the seconds
// version, so one tick before 1970 gives -1 ms, not 0.
int64_t VdMobileNotifyInterface::DeliveryMilliseconds(const DateTime& when) {
    // A local or unspecified date-time is a wall clock in the device's zone.
    const DateTime utc = when.Kind == DateTimeKind::Utc ? when : TimeUtility::GetUtcTimeFromLocalTime(when);
    const int64_t ticks = utc.Ticks - DateTime::kUnixEpochTicks;
    return ticks / 10'000 - (ticks % 10'000 < 0 ? 1 : 0);
}

void VdMobileNotifyInterface::onFirstFrame() {
    NotificationsManager* m = sceneObject()->getComponent<NotificationsManager>();
    // Without the manager component on the same scene object, manager stays empty and the later
    // calls have nothing to work with.
    if (!m) {
        engine::Log::error("VdMobileNotifyInterface: no NotificationsManager on " + sceneObject()->name());
        return;
    }
    manager.reset(m);
    // Chosen before Initialize, and only when no path was configured on the component.
    if (m->storePath.empty()) m->storePath = AdsServices::storeFolder() + "/notifications.db";
    m->Initialize({{kChannelId, "Default Game Channel", "Generic notifications"}});
    // The manager is only known now, after the first enable: subscribe here too.
    if (isActiveAndEnabled()) subscribe();
}

void VdMobileNotifyInterface::onEnabled() {
    // On the first enable manager is still empty, so this acts only on later enables.
    if (manager) subscribe();
}

void VdMobileNotifyInterface::onDisabled() { unsubscribe(); }

void VdMobileNotifyInterface::subscribe() {
    NotificationsManager* m = manager.get();
    // A non-zero id means already subscribed, so the calls from onEnabled and onFirstFrame cannot
    // register the callbacks twice.
    if (!m || deliveredSubscription_) return;
    // The callbacks hold a Ref and test it at each call, so a notice that comes after the
    // component is gone is dropped.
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
    // Cleared even when the manager is gone; otherwise the guard in subscribe would block the next
    // enable.
    deliveredSubscription_ = expiredSubscription_ = 0;
}

void VdMobileNotifyInterface::onAppFocus(bool hasFocus) {
    if (!hasFocus) return;
    if (NotificationsManager* m = manager.get()) m->DismissAllNotifications();
}

// Does nothing when there is no manager or it creates no notification. The time is passed on as
// UTC milliseconds and turned into local time only for the log line.
void VdMobileNotifyInterface::SendNotification(const std::string& title, const std::string& body, int64_t deliveryTime) {
    NotificationsManager* m = manager.get();
    if (!m) return;
    auto notification = m->CreateNotification();
    if (!notification) return;
    notification->Title = title;
    notification->Body = body;
    // The same id that onFirstFrame registers as the channel; the two must stay equal.
    notification->Group = kChannelId;
    notification->DeliveryTime = deliveryTime;
    notification->BadgeNumber = 1;
    auto pending = m->ScheduleNotification(*notification);
    // The id is optional, so the log shows an empty one when scheduling returned nothing or set no
    // id.
    const std::string id = pending && pending->Notification.Id ? std::to_string(*pending->Notification.Id) : "";
    QueueEvent("Queued event with ID \"" + id + "\" at time " + FormatHoursMinutes(deliveryTime));
}

void VdMobileNotifyInterface::CancelAllNotifications() {
    NotificationsManager* m = manager.get();
    if (!m) {
        engine::Log::error("VdMobileNotifyInterface: CancelAllNotifications without a NotificationsManager");
        return;
    }
    // Two separate steps: dismissing is what regaining focus also does, while cancelling happens
    // only on this request.
    m->DismissAllNotifications();
    m->CancelAllNotifications();
}

void VdMobileNotifyInterface::OnDelivered(const PendingNotification& p) {
    // Only the id text is handed over, because p is a reference and the routine goes on a frame
    // later.
    startRoutine(ShowDeliveredNextFrame(p.Notification.Id ? std::to_string(*p.Notification.Id) : ""));
}

// The id is taken by value so that it lives in the coroutine's own frame across the wait; a
// reference could dangle by then.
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
        // deliveryTime: seconds since 1970 (os.time()) or a Host.DateTime.
        .method("SendNotification", [](VdMobileNotifyInterface& c, const std::string& title, const std::string& body,
                                       const luabind::LuaRef& deliveryTime) {
            lua_State* L = deliveryTime.state();
            int64_t ms = 0;
            // Tests the actual Lua type, so a numeric string such as "60" is not converted but
            // ends in the error branch.
            if (deliveryTime.type() == LUA_TNUMBER && L) {
                deliveryTime.push(L);
                const double seconds = lua_tonumber(L, -1);
                lua_pop(L, 1);
                const auto checked = VdMobileNotifyInterface::DeliveryMilliseconds(seconds);
                if (!checked) {
                    // Large enough for the longest %.17g text, 24 characters plus the terminator.
                    // Seventeen digits show the exact double that was refused.
                    char text[32];
                    // Spelled out because printf's text for NaN differs between platforms.
                    if (std::isnan(seconds)) std::snprintf(text, sizeof text, "nan");
                    else std::snprintf(text, sizeof text, "%.17g", seconds);
                    throw std::invalid_argument(std::string("argument #3 (deliveryTime) must be seconds since 1970 "
                                                            "within the years 1 to 9999, got ") + text);
                }
                ms = *checked;
            } else if (L && deliveryTime.push(L) && luabind::Stack<DateTime>::is(L, -1)) {
                // Converted while the value is still on the Lua stack; the pop comes after,
                // leaving the stack as it was.
                ms = VdMobileNotifyInterface::DeliveryMilliseconds(luabind::Stack<DateTime>::check(L, -1));
                lua_pop(L, 1);
            } else {
                // The type name is read from the stack top, so it has to come before the pop.
                const char* type = L ? luaL_typename(L, -1) : "nothing";
                std::string message = std::string("argument #3 (deliveryTime) must be seconds since 1970 or a "
                                                  "Host.DateTime, got ") + type;
                if (L) lua_pop(L, 1);
                throw std::invalid_argument(message);
            }
            c.SendNotification(title, body, ms);
        })
        .params({"title", "body", "deliveryTime: integer|Host.DateTime"})
        .method<&VdMobileNotifyInterface::CancelAllNotifications>("CancelAllNotifications");
}
// The boot copies the notifications template before any script environment exports the class.
SLOT_REGISTER(VdMobileNotifyInterface);
