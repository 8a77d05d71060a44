// Shared pieces of the ads library interface: names, the unit id form and notice handlers.
#include "services/ads/AdsLibrary.h"

#include <cctype>

namespace services::ads {

// Supplies the parts of the ads interface that do not depend on a particular implementation:
// display names, a format check for unit ids, and the storage and delivery of notice handlers.
// Each ad or banner object guards its handlers with its own mutex, since they may be set on one
// thread and raised on another. Setting a handler replaces the previous one, and an empty one
// turns the notice off.
const char* formatName(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen: return "AppOpenAds";
        case AdFormat::Interstitial: return "InterstitialAds";
        case AdFormat::Rewarded: return "RewardedAds";
        case AdFormat::RewardedInterstitial: return "RewardedInterstitialAds";
        case AdFormat::Banner: break;
    }
    return "BannerAds";
}

const char* appStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

// Checks the form only, not whether the unit exists. The length must be 11 + 16 + 1 + 10 = 38,
// with the slash at index 27.
bool AdsLibrary::isValidAdUnitId(std::string_view id) {
    constexpr std::string_view prefix = "ca-app-pub-";
    if (id.size() != prefix.size() + 16 + 1 + 10 || id.substr(0, prefix.size()) != prefix) return false;
    for (size_t i = prefix.size(); i < id.size(); ++i) {
        const bool slot = i == prefix.size() + 16;
        // The cast matters because isdigit is undefined for negative char values.
        if (slot ? id[i] != '/' : !std::isdigit(static_cast<unsigned char>(id[i]))) return false;
    }
    return true;
}

void FullScreenAd::SetOnAdFullScreenContentClosed(std::function<void()> handler) {
    std::lock_guard lock(handlersLock_);
    onClosed_ = std::move(handler);
}

void FullScreenAd::SetOnAdFullScreenContentFailed(std::function<void(const AdError&)> handler) {
    std::lock_guard lock(handlersLock_);
    onFailed_ = std::move(handler);
}

// Copies the handler under the lock and calls it after release, so a handler may set a new one
// without deadlocking on the non-recursive mutex. A replacement made after the copy takes effect
// from the next notice.
void FullScreenAd::raiseClosed() {
    std::function<void()> h;
    {
        std::lock_guard lock(handlersLock_);
        h = onClosed_;
    }
    if (h) h();
}

void FullScreenAd::raiseFailed(const AdError& error) {
    std::function<void(const AdError&)> h;
    {
        std::lock_guard lock(handlersLock_);
        h = onFailed_;
    }
    if (h) h(error);
}

void BannerView::SetOnBannerAdLoaded(std::function<void()> handler) {
    std::lock_guard lock(handlersLock_);
    onLoaded_ = std::move(handler);
}

void BannerView::SetOnBannerAdLoadFailed(std::function<void(const AdError&)> handler) {
    std::lock_guard lock(handlersLock_);
    onLoadFailed_ = std::move(handler);
}

void BannerView::raiseLoaded() {
    std::function<void()> h;
    {
        std::lock_guard lock(handlersLock_);
        h = onLoaded_;
    }
    if (h) h();
}

// The error is passed on by reference, so a handler that needs it later must copy it.
void BannerView::raiseLoadFailed(const AdError& error) {
    std::function<void(const AdError&)> h;
    {
        std::lock_guard lock(handlersLock_);
        h = onLoadFailed_;
    }
    if (h) h(error);
}

}  // namespace services::ads
