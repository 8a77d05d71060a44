// The banner format: loaded hidden at the bottom of the screen, reported to the scripts when it
// arrives, shown and hidden on request, destroyed with the component.
#pragma once
#include <atomic>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "services/ads/AdsLibrary.h"

class GoogleAdsSDK_BannerAds : public engine::Component {
    SLOT_CLASS(GoogleAdsSDK_BannerAds)
public:
    void Init(services::ads::AdSize size, services::ads::AdPosition position);
    bool IsLoaded() const { return isLoad->load(); }
    // Width and height in pixels.
    glm::vec2 GetBannerViewSize() const;
    void ShowAds();
    void HideAds();

    void onDestroyed() override;

    std::shared_ptr<services::ads::BannerView> mBannerView;
    // Set from the library thread that reports the banner; shared so a late report is harmless.
    std::shared_ptr<std::atomic<bool>> isLoad = std::make_shared<std::atomic<bool>>(false);
    services::ads::AdSize mAdSize = services::ads::AdSize::Banner();
    services::ads::AdPosition mAdPosition = services::ads::AdPosition::Bottom;

private:
    void CreateAndLoadAd();
    std::string GetAdUnitId() const;
};
