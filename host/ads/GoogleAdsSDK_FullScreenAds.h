// What the four full-screen ad formats share: one ad kept loaded, shown on request and replaced
// by a fresh load when it closes or fails to show. The loading flag and the held ad live in a
// slot guarded by its own lock, because load, closed and failed answers write them from library
// threads while ShowAds and IsLoaded read them on the frame loop; the answers hold the slot only
// weakly, so one arriving after the component is gone changes nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "services/ads/AdsLibrary.h"

struct AdsFormatSlot {
    services::ads::AdFormat format;
    std::string unitId;
    std::mutex lock;  // guards what follows
    bool bIsLoadingAds = false;
    std::shared_ptr<services::ads::FullScreenAd> ad;
    uint64_t loadTicket = 0;  // only the answer to the latest load counts, and only once
};

class GoogleAdsSDK_FullScreenAds : public engine::Component {
public:
    // Starts a load.
    void Init();
    // True when an ad is held and the library says it can be shown.
    bool IsLoaded() const;
    void ShowAds();

    bool bIsLoadingAds() const;
    std::shared_ptr<services::ads::FullScreenAd> heldAd() const;

protected:
    explicit GoogleAdsSDK_FullScreenAds(services::ads::AdFormat format);
    // The line logged when an ad is shown; null for none.
    virtual const char* showLogLine() const = 0;
    void CreateAndLoadAd();
    // Any thread: drops the held ad, sets the flag and asks `library` for an ad of the slot's format.
    static void CreateAndLoadAd(const std::shared_ptr<AdsFormatSlot>& slot, services::ads::AdsLibrary* library);

    std::shared_ptr<AdsFormatSlot> slot_;
};
