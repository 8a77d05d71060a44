// The notifications template's classes, registered ahead of the boot's template copy.
#include "host/ads/AdsClassRegistration.h"

#include "host/ads/VdMobileNotifyInterface.h"
#include "services/notifications/NotificationsManager.h"

void RegisterAdsClasses() {
    services::notifications::NotificationsManager::staticClass();
    VdMobileNotifyInterface::staticClass();
}
