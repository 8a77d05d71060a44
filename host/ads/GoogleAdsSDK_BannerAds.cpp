// Banner view creation, its arrival notice and visibility.
#include "host/ads/GoogleAdsSDK_BannerAds.h"

#include "host/ads/AdsEventName.h"
#include "host/ads/AdsMainThreadEventManager.h"
#include "host/ads/AdsServices.h"
#include "host/ads/AdsTypeUnitName.h"
#include "luabind/Declare.h"

// Makes a banner view, loads it hidden, and then shows, hides or measures it on request. Init
// stores the size and position first because CreateAndLoadAd reads them from the fields. When the
// banner arrives, the notice sets the shared flag and broadcasts on the event bridge. Without a
// view, showing and hiding do nothing and the size is zero.
std::string GoogleAdsSDK_BannerAds::GetAdUnitId() const { return AdsServices::adUnitId(AdsTypeUnitName::BannerAds); }

void GoogleAdsSDK_BannerAds::Init(services::ads::AdSize size, services::ads::AdPosition position) {
    mAdSize = size;
    mAdPosition = position;
    CreateAndLoadAd();
}

void GoogleAdsSDK_BannerAds::CreateAndLoadAd() {
    services::ads::AdsLibrary* library = AdsServices::Instance().ads();
    if (!library) return;
    // The old view is destroyed before its pointer is overwritten, so a second Init does not leave
    // two banners behind.
    if (mBannerView) mBannerView->Destroy();
    mBannerView = library->CreateBannerView(GetAdUnitId(), mAdSize, mAdPosition);
    std::shared_ptr<AdsEventQueue> bridge;
    if (AdsMainThreadEventManager* m = AdsMainThreadEventManager::Instance()) bridge = m->queue();
    // The flag dies with the component, and the notice then returns before it broadcasts; the
    // queue is held by a shared pointer, so it lasts as long as the notice does.
    std::weak_ptr<std::atomic<bool>> loaded = isLoad;
    mBannerView->SetOnBannerAdLoaded([loaded, bridge] {
        auto flag = loaded.lock();
        if (!flag) return;
        flag->store(true);
        if (bridge) bridge->Brocast(AdsEventName::MainThread_HandleOnAdLoaded, EventObject(std::string(AdsTypeUnitName::BannerAds)));
    });
    mBannerView->LoadAd(services::ads::AdRequest{});
    // Keeps the banner off the screen until ShowAds is called.
    mBannerView->Hide();
}

glm::vec2 GoogleAdsSDK_BannerAds::GetBannerViewSize() const {
    if (!mBannerView) return {0, 0};
    return {mBannerView->GetWidthInPixels(), mBannerView->GetHeightInPixels()};
}

void GoogleAdsSDK_BannerAds::ShowAds() {
    if (mBannerView) mBannerView->Show();
}

void GoogleAdsSDK_BannerAds::HideAds() {
    if (mBannerView) mBannerView->Hide();
}

void GoogleAdsSDK_BannerAds::onDestroyed() {
    if (mBannerView) mBannerView->Destroy();
    mBannerView = nullptr;
}

SLOT_DECLARE(GoogleAdsSDK_BannerAds, "GoogleAdsSDK_BannerAds") {
    c.base<engine::Component>()
        .method<&GoogleAdsSDK_BannerAds::IsLoaded>("IsLoaded")
        .method<&GoogleAdsSDK_BannerAds::GetBannerViewSize>("GetBannerViewSize")
        .method<&GoogleAdsSDK_BannerAds::ShowAds>("ShowAds")
        .method<&GoogleAdsSDK_BannerAds::HideAds>("HideAds");
}
