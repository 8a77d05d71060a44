// Calls the export function at the bottom of each ads class's own source file.
#include "host/ads/AdsExports.h"

#include "host/ads/AdsLuaEventManager.h"
#include "host/ads/AdsTypeUnitName.h"
#include "host/ads/AppsFlyerEvent.h"
#include "host/ads/AppsFlyerSDKInterface.h"
#include "host/ads/FaceBookSDKAppEvent.h"
#include "host/ads/GoogleAdsSDK_AdsInterface.h"
#include "host/ads/GoogleAdsSDK_AppOpenAds.h"
#include "host/ads/GoogleAdsSDK_BannerAds.h"
#include "host/ads/GoogleAdsSDK_InterstitialAds.h"
#include "host/ads/GoogleAdsSDK_RewardedAds.h"
#include "host/ads/GoogleAdsSDK_RewardedInterstitialAds.h"
#include "host/ads/IOS14AdsSupport.h"
#include "host/ads/VdMobileNotifyInterface.h"

// Gathers the ads classes behind two calls, one for class registration and one for script export.
// Registration calls staticClass() for its effect and drops the returned class info, while the
// export passes a single exporter through each class's own function in turn.
void RegisterAdsClasses() {
    services::notifications::NotificationsManager::staticClass();
    VdMobileNotifyInterface::staticClass();
}

// The exporter is borrowed for the length of the call and collects the results of the whole list.
// An ads class with its own export function is reached from here only through a line in this list.
void ExportAds(luabind::Exporter& ex) {
    ExportAdsTypeUnitName(ex);
    ExportAdsLuaEventManager(ex);
    ExportGoogleAdsSDK_InterstitialAds(ex);
    ExportGoogleAdsSDK_RewardedAds(ex);
    ExportGoogleAdsSDK_RewardedInterstitialAds(ex);
    ExportGoogleAdsSDK_AppOpenAds(ex);
    ExportGoogleAdsSDK_BannerAds(ex);
    ExportGoogleAdsSDK_AdsInterface(ex);
    ExportIOS14AdsSupport(ex);
    ExportAppsFlyerSDKInterface(ex);
    ExportAppsFlyerEvent(ex);
    ExportFaceBookSDKAppEvent(ex);
    ExportVdMobileNotifyInterface(ex);
}
