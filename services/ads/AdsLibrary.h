// The mobile ads library as the host sees it: initialisation, loads of the full-screen formats,
// banner views and app-state notices. Answers and notices may arrive on any thread, except the
// app-state notices, which come on the frame loop.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace services::ads {

enum class AdFormat { AppOpen, Interstitial, Rewarded, RewardedInterstitial, Banner };
constexpr int kAdFormatCount = 5;
const char* formatName(AdFormat format);

struct InitializationStatus {
    std::map<std::string, std::string> adapterStatus;  // adapter name -> state text
};

struct RequestConfiguration {
    bool sameAppKeyEnabled = false;
};

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

struct AdError {
    std::string message;
};

enum class ScreenOrientation { AutoRotation, Portrait, Landscape };
enum class AdPosition { Top, Bottom, Center };
enum class AppState { Foreground, Background };
const char* appStateName(AppState state);

struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
};

// A loaded full-screen ad. The closed and failed-to-show notices are raised on library threads;
// their handlers are set on the frame loop before Show.
class FullScreenAd {
public:
    explicit FullScreenAd(AdFormat format) : format_(format) {}
    virtual ~FullScreenAd() = default;
    AdFormat format() const { return format_; }

    virtual bool CanShowAd() const = 0;
    // Frame loop. `onReward` (rewarded formats) is called on a library thread.
    virtual void Show(std::function<void()> onReward = {}) = 0;

    void SetOnAdFullScreenContentClosed(std::function<void()> handler);
    void SetOnAdFullScreenContentFailed(std::function<void(const AdError&)> handler);

protected:
    void raiseClosed();
    void raiseFailed(const AdError& error);

private:
    AdFormat format_;
    std::mutex handlersLock_;
    std::function<void()> onClosed_;
    std::function<void(const AdError&)> onFailed_;
};

// A banner view. The loaded notice comes on a library thread.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual bool visible() const = 0;
    virtual float GetWidthInPixels() const = 0;
    virtual float GetHeightInPixels() const = 0;

    void SetOnBannerAdLoaded(std::function<void()> handler);
    void SetOnBannerAdLoadFailed(std::function<void(const AdError&)> handler);

protected:
    void raiseLoaded();
    void raiseLoadFailed(const AdError& error);

private:
    std::mutex handlersLock_;
    std::function<void()> onLoaded_;
    std::function<void(const AdError&)> onLoadFailed_;
};

class AdsLibrary {
public:
    // Exactly one of ad / error is set.
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, const AdError* error)>;
    using InitCallback = std::function<void(std::shared_ptr<const InitializationStatus>)>;

    virtual ~AdsLibrary() = default;

    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual void Initialize(InitCallback done) = 0;
    // Any thread. `done` is called once, on a library thread.
    virtual void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                      ScreenOrientation orientation, LoadCallback done) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual AdSize LandscapeAnchoredAdaptiveBannerSize(int width) const = 0;
    // App-state notices on the frame loop; the id unsubscribes.
    virtual int SubscribeAppState(std::function<void(AppState)> handler) = 0;
    virtual void UnsubscribeAppState(int id) = 0;

    // The device's advertising id, or "none".
    virtual std::string AdvertisingId() const = 0;
    virtual bool PlayServicesAvailable() const = 0;

    // "ca-app-pub-" + 16 digits + "/" + 10 digits.
    static bool isValidAdUnitId(std::string_view id);
};

}  // namespace services::ads
