// The app-open format's app-state handling, registration and script export.
#include "host/ads/GoogleAdsSDK_AppOpenAds.h"

#include "engine/core/Log.h"
#include "host/ads/AdsServices.h"
#include "luabind/Declare.h"

// Shows an app-open ad each time the library reports the app in the foreground. Init starts a load
// through the shared base, then subscribes to the state notices. The subscription number doubles
// as the mark that this was done, so a second Init only loads again, and onDestroyed hands the
// number back.
void GoogleAdsSDK_AppOpenAds::Init() {
    CreateAndLoadAd();
    services::ads::AdsLibrary* library = AdsServices::Instance().ads();
    if (!library || appStateSubscription_) return;
    // The notices come on the frame loop; the reference reads none once this component is gone.
    engine::Ref<GoogleAdsSDK_AppOpenAds> self(this);
    appStateSubscription_ = library->SubscribeAppState([self](services::ads::AppState state) {
        if (GoogleAdsSDK_AppOpenAds* c = self.get()) c->OnAppStateChanged(state);
    });
}

void GoogleAdsSDK_AppOpenAds::OnAppStateChanged(services::ads::AppState state) {
    engine::Log::info(std::string("App State is ") + services::ads::appStateName(state));
    // With no ad ready this shows nothing; ShowAds then at most starts a load, and that return to
    // the foreground passes without an ad.
    if (state == services::ads::AppState::Foreground) ShowAds();
}

void GoogleAdsSDK_AppOpenAds::onDestroyed() {
    if (appStateSubscription_) {
        if (services::ads::AdsLibrary* library = AdsServices::Instance().ads()) library->UnsubscribeAppState(appStateSubscription_);
        // Zero means no subscription, so a second call finds nothing to hand back.
        appStateSubscription_ = 0;
    }
}

SLOT_DECLARE(GoogleAdsSDK_AppOpenAds, "GoogleAdsSDK_AppOpenAds") {
    c.base<engine::Component>()
        .method<&GoogleAdsSDK_AppOpenAds::Init>("Init")
        .method<&GoogleAdsSDK_AppOpenAds::IsLoaded>("IsLoaded")
        .method<&GoogleAdsSDK_AppOpenAds::ShowAds>("ShowAds")
        .readonly("bIsLoadingAds", [](const GoogleAdsSDK_AppOpenAds& c) { return c.bIsLoadingAds(); });
}
