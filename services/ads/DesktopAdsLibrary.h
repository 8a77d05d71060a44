// The desktop ads library: answers like the phone's, on its own worker threads and after
// configurable delays. Loads fill or fail by a rate per format, a full-screen ad "shows" as an
// overlay canvas (the game dimmed under a card naming the ad) for a while and then closes, and
// app-state notices follow the app's focus.
#pragma once
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "services/ads/AdsLibrary.h"
#include "services/ads/AdsWorkerPool.h"

namespace services::ads {

struct DesktopFormatOptions {
    double fillRate = 1.0;                 // share of loads that fill, 0..1
    std::string errorMessage = "No fill."; // the load error when one does not fill
    double loadDelay = 0.5;                // seconds until the load answers
};

struct DesktopAdsOptions {
    double initDelay = 0.3;
    std::array<DesktopFormatOptions, kAdFormatCount> formats{};  // indexed by AdFormat
    bool networkAvailable = true;
    std::string noNetworkMessage = "Network error.";
    double showSeconds = 2.0;              // how long a full-screen ad stays on screen
    double failToShowRate = 0.0;           // share of shows that fail
    std::string failToShowMessage = "The ad could not be shown.";
    double expirySeconds = 0;              // a held ad can no longer be shown after this; 0: never
    AdSize bannerSize = AdSize::Banner();
    std::string advertisingId = "none";
    bool playServicesAvailable = true;
    unsigned seed = 1;
    int workerThreads = 2;
    bool frameClock = false;               // library time follows the frame loop (tests)
    std::string labelFont = "DejaVuSans";  // the font the overlay's label asks the renderer for
};

class DesktopAdsLibrary : public AdsLibrary, private engine::System {
public:
    // `world` may be null (no overlays, no focus notices); otherwise the library joins its frame.
    DesktopAdsLibrary(DesktopAdsOptions options, engine::World* world);
    ~DesktopAdsLibrary() override;

    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(InitCallback done) override;
    void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
              ScreenOrientation orientation, LoadCallback done) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    AdSize LandscapeAnchoredAdaptiveBannerSize(int width) const override;
    int SubscribeAppState(std::function<void(AppState)> handler) override;
    void UnsubscribeAppState(int id) override;
    std::string AdvertisingId() const override { return options_.advertisingId; }
    bool PlayServicesAvailable() const override { return options_.playServicesAvailable; }

    // Switches the simulated network; loads started afterwards see it.
    void setNetworkAvailable(bool on) { network_.store(on); }
    void setFillRate(AdFormat format, double rate);
    // Frame loop: raises an app-state notice (the focus relay calls this).
    void notifyAppFocus(bool hasFocus);

    RequestConfiguration requestConfiguration() const;
    int loadsStarted(AdFormat format) const { return loads_[static_cast<int>(format)].load(); }
    // Overlay objects of ads on screen now.
    size_t overlaysShown() const;
    AdsWorkerPool& workers() { return *workers_; }
    const DesktopAdsOptions& options() const { return options_; }

    // engine::System
    void beginFrame() override;

private:
    class Ad;
    class Banner;
    friend class Ad;
    friend class Banner;
    bool drawFill(double rate);
    double fillRate(AdFormat format) const;
    uint64_t openOverlay(AdFormat format);
    void closeOverlay(uint64_t overlayId);

    DesktopAdsOptions options_;
    engine::World* world_;
    std::unique_ptr<AdsWorkerPool> workers_;  // shut down first, so no task outlives the members
    std::shared_ptr<DesktopAdsLibrary*> self_;  // ads and banners reach the library through it
    std::atomic<bool> network_;
    std::array<std::atomic<int>, kAdFormatCount> loads_{};
    mutable std::mutex lock_;  // guards what follows
    std::mt19937 rng_;
    std::array<double, kAdFormatCount> fillRates_{};
    RequestConfiguration configuration_;
    std::vector<std::pair<int, std::function<void(AppState)>>> appState_;
    int nextSubscription_ = 1;
    struct Overlay {
        uint64_t id;
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::RectTransform> bar;  // runs down while the ad shows
        double openedAt = 0;
        bool closed = false;
    };
    std::vector<Overlay> overlays_;
    uint64_t nextOverlay_ = 1;
    engine::Ref<engine::SceneObject> focusRelay_;
};

}  // namespace services::ads
