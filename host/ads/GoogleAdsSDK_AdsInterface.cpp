// Start-up of the ads library and creation of the ad formats once it is ready.
#include "host/ads/GoogleAdsSDK_AdsInterface.h"

#include "engine/core/World.h"
#include "host/ads/AdsEventName.h"
#include "host/ads/AdsHelper.h"
#include "host/ads/AdsLuaEventManager.h"
#include "host/ads/AdsMainThreadEventManager.h"
#include "host/ads/AdsServices.h"
#include "host/ads/AdsTypeUnitName.h"
#include "host/ads/GoogleAdsSDK_AppOpenAds.h"
#include "host/ads/GoogleAdsSDK_BannerAds.h"
#include "host/ads/GoogleAdsSDK_InterstitialAds.h"
#include "host/ads/GoogleAdsSDK_RewardedAds.h"
#include "host/ads/GoogleAdsSDK_RewardedInterstitialAds.h"
#include "host/base/AppSettings.h"
#include "luabind/Declare.h"

// Starts the ads library once and builds the ad formats when it reports back. Init reaches
// StartAds, which brings up the event bridge and the Lua listener, checks the ad unit ids and then
// initializes the library. The library's answer is put on the bridge's queue as an event, and the
// handler table here routes that event to the method that adds and loads the format components.
// Until that handler has run, the format getters return null.
const AdsEventTarget::HandlerTable& GoogleAdsSDK_AdsInterface::adsHandlers() const {
    // Built on the first call and shared by all instances; the member function is bound by type,
    // so the table holds no object.
    static const HandlerTable table{
        "GoogleAdsSDK_AdsInterface",
        {{AdsEventName::MainThread_GoogleAdsSDK_AdsInterface_Init,
          &AdsEventTarget::handler<GoogleAdsSDK_AdsInterface, &GoogleAdsSDK_AdsInterface::MainThread_GoogleAdsSDK_AdsInterface_Init>}}};
    return table;
}

GoogleAdsSDK_InterstitialAds* GoogleAdsSDK_AdsInterface::GetInterstitialAds() const { return mInterstitialAds.get(); }
GoogleAdsSDK_RewardedAds* GoogleAdsSDK_AdsInterface::GetRewardAds() const { return mRewardedAds.get(); }
GoogleAdsSDK_RewardedInterstitialAds* GoogleAdsSDK_AdsInterface::GetRewardedInterstitialAds() const {
    return mRewardedInterstitialAds.get();
}
GoogleAdsSDK_AppOpenAds* GoogleAdsSDK_AdsInterface::GetAppOpenAds() const { return mAppOpenAds.get(); }
GoogleAdsSDK_BannerAds* GoogleAdsSDK_AdsInterface::GetBannerAds() const { return mBannerAds.get(); }

void GoogleAdsSDK_AdsInterface::Init() {
    if (GoogleAdsSDK_AdsInterface* self = Instance()) self->StartAds();
}

// Goes through all five formats instead of stopping at the first bad id, so one run logs each
// setting that needs correcting.
bool GoogleAdsSDK_AdsInterface::CheckAdUnitIds() {
    bool ok = true;
    for (const char* format : {AdsTypeUnitName::AppOpenAds, AdsTypeUnitName::BannerAds, AdsTypeUnitName::InterstitialAds,
                               AdsTypeUnitName::RewardedAds, AdsTypeUnitName::RewardedInterstitialAds}) {
        const std::string key = AdsServices::adUnitIdKey(format);
        const std::string id = AdsServices::adUnitId(format);
        if (services::ads::AdsLibrary::isValidAdUnitId(id)) continue;
        engine::Log::error("GoogleAdsSDK_AdsInterface: the setting \"" + key + "\" " +
                           (id.empty() ? std::string("is missing") : "is \"" + id + "\", which is not an ad unit id") +
                           "; it must be \"ca-app-pub-\" followed by 16 digits, \"/\" and 10 digits. Ads are off.");
        ok = false;
    }
    return ok;
}

void GoogleAdsSDK_AdsInterface::StartAds() {
    // The flag is set before the checks below, so a start that stops early is not tried again by a
    // later Init.
    if (orInit) return;
    orInit = true;
    AdsMainThreadEventManager* bridge = AdsMainThreadEventManager::Instance();
    if (!bridge) return;
    bridge->Init();
    AdsLuaEventManager::Instance().Init();
    // Must come before Initialize, so that a quick readiness report already finds its listener.
    bridge->AddListener(AdsEventName::MainThread_GoogleAdsSDK_AdsInterface_Init, this);

    // Leaving here keeps the bridge and the Lua listener running, but the library is never
    // initialized and no format component is created.
    if (!CheckAdUnitIds()) return;
    services::ads::AdsLibrary* library = AdsServices::Instance().ads();
    if (!library) return;
    library->SetRequestConfiguration(services::ads::RequestConfiguration{true});
    // The callback owns a share of the queue and captures neither this object nor the bridge, so
    // it can still run after both are gone.
    std::shared_ptr<AdsEventQueue> queue = bridge->queue();
    library->Initialize([queue](std::shared_ptr<const services::ads::InitializationStatus> status) {
        queue->Brocast(AdsEventName::MainThread_GoogleAdsSDK_AdsInterface_Init, EventObject(std::move(status)));
    });
    // The advertising id identifies a person: only its last four characters reach the log.
    const std::string adId = AdsHelper::GetAdvertisingID();
    // An id "ab12cd34" is logged as "****cd34". The word "none" and ids of up to four characters
    // are logged unchanged; the length test also keeps size() - 4 from wrapping below zero.
    const std::string shown = adId == "none" || adId.size() <= 4 ? adId : "****" + adId.substr(adId.size() - 4);
    engine::Log::info("adId: " + shown + " | " + AppSettings::Instance().deviceId);
}

void GoogleAdsSDK_AdsInterface::MainThread_GoogleAdsSDK_AdsInterface_Init(const EventObject& o) {
    using Status = std::shared_ptr<const services::ads::InitializationStatus>;
    // The pointer form of any_cast gives null on another payload type instead of throwing. The
    // status is stored before the repeat check, so a later report still refreshes it.
    if (auto* status = std::any_cast<Status>(&o)) mInitializationStatus = *status;
    else mInitializationStatus = nullptr;
    if (initFinished_) return;  // a second readiness report adds nothing
    engine::SceneObject* holder = sceneObject();
    mAppOpenAds.reset(holder->addComponent<GoogleAdsSDK_AppOpenAds>());
    mRewardedAds.reset(holder->addComponent<GoogleAdsSDK_RewardedAds>());
    mRewardedInterstitialAds.reset(holder->addComponent<GoogleAdsSDK_RewardedInterstitialAds>());
    mInterstitialAds.reset(holder->addComponent<GoogleAdsSDK_InterstitialAds>());
    // Set before the loads start, so a repeated report cannot add the components twice. The banner
    // getter still returns null at this point, as its component is added further down.
    initFinished_ = true;

    mAppOpenAds->Init();
    mRewardedAds->Init();
    mRewardedInterstitialAds->Init();
    mInterstitialAds->Init();

    mBannerAds.reset(holder->addComponent<GoogleAdsSDK_BannerAds>());
    // Fallback when there is no library: the screen width by 50, so 1920 by 50 on a screen 1920
    // wide. Otherwise the library's adaptive size replaces it.
    services::ads::AdSize size{world()->screen().width, 50};
    if (services::ads::AdsLibrary* library = AdsServices::Instance().ads())
        size = library->LandscapeAnchoredAdaptiveBannerSize(world()->screen().width);
    mBannerAds->Init(size, services::ads::AdPosition::Bottom);
}

SLOT_DECLARE(GoogleAdsSDK_AdsInterface, "GoogleAdsSDK_AdsInterface") {
    c.base<engine::Component>()
        .staticProperty("Instance", [] { return GoogleAdsSDK_AdsInterface::Instance(); })
        .staticFunction("Init", [] { GoogleAdsSDK_AdsInterface::Init(); })
        .method<&GoogleAdsSDK_AdsInterface::orGoogleAdsSDKInitFinish>("orGoogleAdsSDKInitFinish")
        .method<&GoogleAdsSDK_AdsInterface::GetInterstitialAds>("GetInterstitialAds")
        .method<&GoogleAdsSDK_AdsInterface::GetRewardAds>("GetRewardAds")
        .method<&GoogleAdsSDK_AdsInterface::GetRewardedInterstitialAds>("GetRewardedInterstitialAds")
        .method<&GoogleAdsSDK_AdsInterface::GetAppOpenAds>("GetAppOpenAds")
        .method<&GoogleAdsSDK_AdsInterface::GetBannerAds>("GetBannerAds");
}
