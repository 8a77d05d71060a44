// Load, show and reload of a full-screen ad format.
#include "host/ads/GoogleAdsSDK_FullScreenAds.h"

#include "engine/core/Log.h"
#include "host/ads/AdsEventName.h"
#include "host/ads/AdsMainThreadEventManager.h"
#include "host/ads/AdsServices.h"

using services::ads::AdFormat;

// Runs the load, show and reload cycle of a full-screen ad, with its changing state in a shared
// slot. A load empties the slot, takes a new ticket and asks the library; the answer fills the
// slot again. ShowAds shows a ready ad, whose closed or failed notice starts the next load. The
// slot's lock is released before Load, CanShowAd or Show is called.
GoogleAdsSDK_FullScreenAds::GoogleAdsSDK_FullScreenAds(AdFormat format) : slot_(std::make_shared<AdsFormatSlot>()) {
    slot_->format = format;
    slot_->unitId = AdsServices::adUnitId(services::ads::formatName(format));
}

void GoogleAdsSDK_FullScreenAds::Init() { CreateAndLoadAd(); }

void GoogleAdsSDK_FullScreenAds::CreateAndLoadAd() { CreateAndLoadAd(slot_, AdsServices::Instance().ads()); }

void GoogleAdsSDK_FullScreenAds::CreateAndLoadAd(const std::shared_ptr<AdsFormatSlot>& slot,
                                                 services::ads::AdsLibrary* library) {
    if (!library) return;
    uint64_t ticket;
    {
        std::lock_guard guard(slot->lock);
        // Emptying the slot first makes IsLoaded false during the load, so an ad that was already
        // shown is not offered again.
        slot->ad = nullptr;
        slot->bIsLoadingAds = true;
        // Two loads in a row take tickets 1 and 2. A late answer to 1 finds loadTicket at 2 and is
        // dropped; the answer to 2 clears the flag, so a repeat of it is dropped as well.
        ticket = ++slot->loadTicket;
    }
    const auto orientation = slot->format == AdFormat::AppOpen ? services::ads::ScreenOrientation::AutoRotation
                                                                : services::ads::ScreenOrientation::Portrait;
    std::weak_ptr<AdsFormatSlot> weak = slot;
    library->Load(slot->format, slot->unitId, services::ads::AdRequest{}, orientation,
                  [weak, ticket](std::shared_ptr<services::ads::FullScreenAd> ad, const services::ads::AdError* error) {
                      auto s = weak.lock();
                      if (!s) return;
                      {
                          std::lock_guard guard(s->lock);
                          if (s->loadTicket != ticket || !s->bIsLoadingAds) return;  // stale or repeated answer
                          s->bIsLoadingAds = false;
                          // After an error the slot stays empty with the flag cleared, and the
                          // next ShowAds starts a new load.
                          if (!error) s->ad = std::move(ad);
                      }
                      if (error) engine::Log::error("Failed to load the ad. (reason: " + error->message + ")");
                  });
}

bool GoogleAdsSDK_FullScreenAds::IsLoaded() const {
    // The copy keeps the ad alive if a library thread empties the slot while CanShowAd runs.
    std::shared_ptr<services::ads::FullScreenAd> ad = heldAd();
    return ad && ad->CanShowAd();
}

bool GoogleAdsSDK_FullScreenAds::bIsLoadingAds() const {
    std::lock_guard guard(slot_->lock);
    return slot_->bIsLoadingAds;
}

std::shared_ptr<services::ads::FullScreenAd> GoogleAdsSDK_FullScreenAds::heldAd() const {
    std::lock_guard guard(slot_->lock);
    return slot_->ad;
}

void GoogleAdsSDK_FullScreenAds::ShowAds() {
    services::ads::AdsLibrary* library = AdsServices::Instance().ads();
    std::shared_ptr<services::ads::FullScreenAd> ad;
    bool loading;
    {
        // Ad and flag are read under one lock so that they belong to the same moment.
        std::lock_guard guard(slot_->lock);
        ad = slot_->ad;
        loading = slot_->bIsLoadingAds;
    }
    if (ad && ad->CanShowAd()) {
        std::weak_ptr<AdsFormatSlot> weak = slot_;
        // Both notices come on a library thread and start the next load there.
        ad->SetOnAdFullScreenContentClosed([weak, library] {
            if (auto s = weak.lock()) CreateAndLoadAd(s, library);
        });
        ad->SetOnAdFullScreenContentFailed([weak, library](const services::ads::AdError&) {
            if (auto s = weak.lock()) CreateAndLoadAd(s, library);
        });
        const AdFormat format = slot_->format;
        // Stays empty for the interstitial and app-open formats. For the rewarded ones the event
        // carries the format name, which tells the listeners which kind of ad earned the reward.
        std::function<void()> reward;
        if (format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial) {
            std::shared_ptr<AdsEventQueue> bridge;
            if (AdsMainThreadEventManager* m = AdsMainThreadEventManager::Instance()) bridge = m->queue();
            reward = [bridge, format] {
                if (bridge) bridge->Brocast(AdsEventName::MainThread_HandleUserEarnedReward,
                                            EventObject(std::string(services::ads::formatName(format))));
            };
        }
        ad->Show(std::move(reward));
        if (const char* line = showLogLine()) engine::Log::info(line);
        return;
    }
    // An ad that cannot be shown is replaced, and an empty slot with no load running gets one. An
    // empty slot with a load running is left alone, because a new ticket would void the answer on
    // its way.
    if (ad || !loading) CreateAndLoadAd();
}
