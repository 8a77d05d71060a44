// The desktop ads library: delayed answers on worker threads, fill rates, overlays and focus.
#include "services/ads/DesktopAdsLibrary.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace services::ads {
namespace {

// Forwards the app's focus events to the library as app-state notices.
class AdsFocusRelay : public engine::Component {
public:
    // Not owned. The library's constructor sets it and its destructor clears it, because the relay
    // object can still exist after the library is gone.
    DesktopAdsLibrary* library = nullptr;
    void onAppFocus(bool hasFocus) override {
        if (library) library->notifyAppFocus(hasFocus);
    }
};

// What an ad on screen looks like: the game dimmed under a card with the ad's name and a bar
// that runs down while it shows, on an overlay canvas above everything the game draws.
constexpr int kOverlaySortingOrder = 30000;

// Adds a child that fills the part of its parent between the two anchors, given as fractions. The
// zero size delta adds no margin, so the card from (0.08, 0.3) to (0.92, 0.7) covers 84% of the
// width and 40% of the height.
engine::SceneObject* addPanel(engine::World& world, engine::SceneObject* parent, const char* name, glm::vec2 anchorMin,
                              glm::vec2 anchorMax, glm::vec4 color) {
    engine::SceneObject* o = world.createObject(name, parent);
    auto* rt = o->addComponent<engine::RectTransform>();
    rt->setAnchorMin(anchorMin);
    rt->setAnchorMax(anchorMax);
    rt->setSizeDelta({0, 0});
    // A fully transparent colour means no Image at all, which is how the label gets a bare
    // rectangle for its text.
    if (color.a > 0) o->addComponent<engine::Image>()->color = color;
    return o;
}

const char* overlayTitle(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen: return "App open ad";
        case AdFormat::Interstitial: return "Interstitial ad";
        case AdFormat::Rewarded: return "Rewarded ad";
        case AdFormat::RewardedInterstitial: return "Rewarded interstitial ad";
        case AdFormat::Banner: break;
    }
    return "Ad";
}

// Builds the tree of one overlay and returns its root. `bar` receives the rectangle of the "Left"
// panel, which beginFrame narrows as the time runs down.
engine::SceneObject* makeOverlay(engine::World& world, AdFormat format, const std::string& font,
                                 engine::Ref<engine::RectTransform>& bar) {
    engine::SceneObject* root = world.createObject(std::string("AdOverlay ") + formatName(format));
    root->addComponent<engine::RectTransform>();
    auto* canvas = root->addComponent<engine::Canvas>();
    canvas->sortingOrder = kOverlaySortingOrder;
    addPanel(world, root, "Dim", {0, 0}, {1, 1}, {0, 0, 0, 0.72f});
    engine::SceneObject* card = addPanel(world, root, "Card", {0.08f, 0.3f}, {0.92f, 0.7f}, {0.96f, 0.96f, 0.98f, 1});
    engine::SceneObject* header = addPanel(world, card, "Header", {0, 0.75f}, {1, 1}, {0.16f, 0.42f, 0.94f, 1});
    engine::SceneObject* label = addPanel(world, header, "Label", {0, 0}, {1, 1}, {0, 0, 0, 0});
    auto* text = label->addComponent<engine::Text>();
    text->text = overlayTitle(format);
    text->font = font;
    // A 24th of the screen height but at least 12: 1080 gives 45, while 240 would give 10 and is
    // raised to 12.
    text->fontSize = std::max(12, world.screen().height / 24);
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = {1, 1, 1, 1};
    addPanel(world, card, "Picture", {0.1f, 0.2f}, {0.9f, 0.68f}, {0.2f, 0.75f, 0.65f, 1});
    engine::SceneObject* track = addPanel(world, card, "Countdown", {0.1f, 0.07f}, {0.9f, 0.12f}, {0.8f, 0.82f, 0.88f, 1});
    bar.reset(addPanel(world, track, "Left", {0, 0}, {1, 1}, {1, 0.72f, 0.1f, 1})->getComponent<engine::RectTransform>());
    return root;
}

}  // namespace

// A loaded ad that can be shown once. It reaches the library through a weak pointer, since the
// game may keep an ad longer than the library lives, and it must be created by make_shared because
// Show calls shared_from_this.
class DesktopAdsLibrary::Ad : public FullScreenAd, public std::enable_shared_from_this<Ad> {
public:
    Ad(AdFormat format, std::weak_ptr<DesktopAdsLibrary*> library, double loadedAt)
        : FullScreenAd(format), library_(std::move(library)), loadedAt_(loadedAt) {}

    bool CanShowAd() const override {
        auto lib = library_.lock();
        if (!lib || shown_.load()) return false;
        const double expiry = (*lib)->options_.expirySeconds;
        // An expiry of zero or less means the ad never goes stale. Otherwise the limit itself is
        // too late: loaded at 10 with an expiry of 60, it can be shown until just before 70.
        return expiry <= 0 || (*lib)->workers_->now() - loadedAt_ < expiry;
    }

    // Uses the ad up whether or not it appears, and reports the outcome later from a worker. Once
    // the library is gone it returns without any notice.
    void Show(std::function<void()> onReward) override {
        auto lib = library_.lock();
        if (!lib) return;
        DesktopAdsLibrary& l = **lib;
        // The scheduled tasks hold this pointer, so the ad survives until its notice is raised
        // even if the caller drops it right after Show.
        auto self = shared_from_this();
        // Here a successful draw means failure. An ad that can't be shown skips the draw and so
        // uses no random number.
        if (!CanShowAd() || l.drawFill(l.options_.failToShowRate)) {
            // The reason must be picked before shown_ is set below, or every failure would claim
            // that the ad had already been shown. An expired ad gets the configured message.
            const std::string reason = shown_.load() ? "The ad has already been shown." : l.options_.failToShowMessage;
            shown_ = true;
            l.workers_->schedule(0, [self, reason] { self->raiseFailed(AdError{reason}); });
            return;
        }
        shown_ = true;
        const uint64_t overlay = l.openOverlay(format());
        const bool rewarded = format() == AdFormat::Rewarded || format() == AdFormat::RewardedInterstitial;
        // A plain pointer is enough inside the task, because the library's destructor joins the
        // workers before it tears down anything else.
        DesktopAdsLibrary* raw = &l;
        l.workers_->schedule(l.options_.showSeconds, [self, raw, overlay, rewarded, onReward] {
            // The order is reward, overlay, closed notice: a closed handler can rely on the reward
            // having been given and on overlaysShown no longer counting this ad.
            if (rewarded && onReward) onReward();
            raw->closeOverlay(overlay);
            self->raiseClosed();
        });
    }

private:
    std::weak_ptr<DesktopAdsLibrary*> library_;
    double loadedAt_;
    std::atomic<bool> shown_{false};
};

class DesktopAdsLibrary::Banner : public BannerView, public std::enable_shared_from_this<Banner> {
public:
    Banner(std::weak_ptr<DesktopAdsLibrary*> library, AdSize size) : library_(std::move(library)), size_(size) {}

    // Decides the outcome at once and only delivers it after the delay, so a change of network or
    // fill rate in between doesn't affect a load already under way.
    void LoadAd(const AdRequest&) override {
        auto lib = library_.lock();
        if (!lib || destroyed_.load()) return;
        DesktopAdsLibrary& l = **lib;
        const auto& opts = l.options_.formats[static_cast<int>(AdFormat::Banner)];
        l.loads_[static_cast<int>(AdFormat::Banner)]++;
        const bool network = l.network_.load();
        const bool fill = network && l.drawFill(l.fillRate(AdFormat::Banner));
        const std::string error = network ? opts.errorMessage : l.options_.noNetworkMessage;
        auto self = shared_from_this();
        l.workers_->schedule(opts.loadDelay, [self, fill, error] {
            // A banner destroyed while its load was pending gets neither notice.
            if (self->destroyed_.load()) return;
            if (fill) self->raiseLoaded();
            else self->raiseLoadFailed(AdError{error});
        });
    }
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    void Destroy() override {
        destroyed_ = true;
        visible_ = false;
    }
    bool visible() const override { return visible_.load(); }
    float GetWidthInPixels() const override { return static_cast<float>(size_.width); }
    float GetHeightInPixels() const override { return static_cast<float>(size_.height); }

private:
    std::weak_ptr<DesktopAdsLibrary*> library_;
    AdSize size_;
    std::atomic<bool> visible_{false}, destroyed_{false};
};

// The initialisers of workers_, network_ and rng_ read options_, so the class must declare
// options_ before them. Without a world there are no overlay objects and no focus relay, but loads
// and notices still work.
DesktopAdsLibrary::DesktopAdsLibrary(DesktopAdsOptions options, engine::World* world)
    : options_(std::move(options)),
      world_(world),
      workers_(std::make_unique<AdsWorkerPool>(options_.workerThreads, options_.frameClock)),
      self_(std::make_shared<DesktopAdsLibrary*>(this)),
      network_(options_.networkAvailable),
      rng_(options_.seed) {
    // The rates are copied out of the options because setFillRate changes them later, under the
    // lock.
    for (int i = 0; i < kAdFormatCount; ++i) fillRates_[i] = options_.formats[i].fillRate;
    if (world_) {
        world_->addSystem(this);
        engine::SceneObject* relay = world_->createObject("AdsFocusRelay");
        // Keeps the relay across scene changes; otherwise focus notices would stop with the first
        // new scene.
        relay->dontDestroyOnLoad();
        relay->addComponent<AdsFocusRelay>()->library = this;
        focusRelay_.reset(relay);
    }
}

// The workers go first, as their tasks hold plain pointers to this object. After that the world is
// detached, and scene objects are destroyed only if the world isn't already shutting down and
// doing so itself.
DesktopAdsLibrary::~DesktopAdsLibrary() {
    workers_->shutdown();  // the pointer stays: a task finishing now may still schedule (and be dropped)
    // From here on, ads and banners still held by the game fail to lock their weak pointer and do
    // nothing.
    self_.reset();
    if (world_) {
        world_->removeSystem(this);
        if (engine::SceneObject* relay = focusRelay_.get()) {
            if (auto* c = relay->getComponent<AdsFocusRelay>()) c->library = nullptr;
            if (!world_->shuttingDown()) engine::Object::destroy(relay);
        }
        for (auto& o : overlays_)
            if (engine::SceneObject* obj = o.object.get(); obj && !world_->shuttingDown()) engine::Object::destroy(obj);
    }
}

// Rates of 1 and above or 0 and below are settled without touching the generator. Between them a
// number from 0 up to 1 is drawn, so 0.25 succeeds about one time in four. The lock guards the
// generator's state, as loads may come from any thread.
bool DesktopAdsLibrary::drawFill(double rate) {
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    std::lock_guard lock(lock_);
    return std::uniform_real_distribution<double>(0, 1)(rng_) < rate;
}

double DesktopAdsLibrary::fillRate(AdFormat format) const {
    std::lock_guard lock(lock_);
    return fillRates_[static_cast<int>(format)];
}

void DesktopAdsLibrary::setFillRate(AdFormat format, double rate) {
    std::lock_guard lock(lock_);
    fillRates_[static_cast<int>(format)] = rate;
}

void DesktopAdsLibrary::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard lock(lock_);
    configuration_ = configuration;
}

RequestConfiguration DesktopAdsLibrary::requestConfiguration() const {
    std::lock_guard lock(lock_);
    return configuration_;
}

void DesktopAdsLibrary::Initialize(InitCallback done) {
    workers_->schedule(options_.initDelay, [done = std::move(done)] {
        auto status = std::make_shared<InitializationStatus>();
        status->adapterStatus["desktop"] = "Ready";
        if (done) done(status);
    });
}

// Settles the result on the calling thread, in the order id, network, fill, so only a load that
// passes the first two draws a random number. The request and orientation have no influence.
void DesktopAdsLibrary::Load(AdFormat format, const std::string& adUnitId, const AdRequest&, ScreenOrientation,
                             LoadCallback done) {
    const int index = static_cast<int>(format);
    loads_[index]++;
    const auto& opts = options_.formats[index];
    std::string error;
    if (!isValidAdUnitId(adUnitId)) error = "Invalid ad unit id.";
    else if (!network_.load()) error = options_.noNetworkMessage;
    else if (!drawFill(fillRate(format))) error = opts.errorMessage;
    std::weak_ptr<DesktopAdsLibrary*> weak = self_;
    // The pool joins its threads before it goes away, so this pointer holds for as long as the
    // task can run.
    AdsWorkerPool* workers = workers_.get();
    workers_->schedule(opts.loadDelay, [format, error, weak, workers, done = std::move(done)] {
        if (!done) return;
        if (!error.empty()) {
            // The error lives only for the duration of the callback, so a receiver that needs it
            // later must copy it.
            AdError e{error};
            done(nullptr, &e);
            return;
        }
        // The load time is taken on delivery, not on request, so the load delay doesn't count
        // towards expiry.
        done(std::make_shared<Ad>(format, weak, workers->now()), nullptr);
    });
}

std::shared_ptr<BannerView> DesktopAdsLibrary::CreateBannerView(const std::string&, AdSize size, AdPosition) {
    return std::make_shared<Banner>(self_, size);
}

// Width 320 gives 53, 1200 would give 200 and is held to 90, and 100 would give 17 and is raised
// to 32.
AdSize DesktopAdsLibrary::LandscapeAnchoredAdaptiveBannerSize(int width) const {
    // Anchored adaptive banners keep a landscape aspect: a sixth of the width, within 32..90 px.
    const int height = std::clamp(static_cast<int>(std::lround(width / 6.0)), 32, 90);
    return {width, height};
}

int DesktopAdsLibrary::SubscribeAppState(std::function<void(AppState)> handler) {
    std::lock_guard lock(lock_);
    appState_.emplace_back(nextSubscription_, std::move(handler));
    return nextSubscription_++;
}

void DesktopAdsLibrary::UnsubscribeAppState(int id) {
    std::lock_guard lock(lock_);
    appState_.erase(std::remove_if(appState_.begin(), appState_.end(), [id](auto& s) { return s.first == id; }),
                    appState_.end());
}

// Calls copies of the handlers after releasing the lock, so a handler may subscribe or unsubscribe
// itself. One removed during the round can still be called in that round.
void DesktopAdsLibrary::notifyAppFocus(bool hasFocus) {
    std::vector<std::function<void(AppState)>> handlers;
    {
        std::lock_guard lock(lock_);
        for (auto& s : appState_) handlers.push_back(s.second);
    }
    for (auto& h : handlers) h(hasFocus ? AppState::Foreground : AppState::Background);
}

// Creates scene objects, so it belongs on the frame loop, where Show is called.
uint64_t DesktopAdsLibrary::openOverlay(AdFormat format) {
    std::lock_guard lock(lock_);
    Overlay o{nextOverlay_++, {}, {}, workers_->now(), false};
    if (world_) o.object.reset(makeOverlay(*world_, format, options_.labelFont, o.bar));
    overlays_.push_back(std::move(o));
    return overlays_.back().id;
}

// Runs on a worker, so it only marks the entry; beginFrame removes the scene object on the frame
// loop.
void DesktopAdsLibrary::closeOverlay(uint64_t overlayId) {
    std::lock_guard lock(lock_);
    for (auto& o : overlays_)
        if (o.id == overlayId) o.closed = true;
}

size_t DesktopAdsLibrary::overlaysShown() const {
    std::lock_guard lock(lock_);
    return static_cast<size_t>(std::count_if(overlays_.begin(), overlays_.end(), [](auto& o) { return !o.closed; }));
}

void DesktopAdsLibrary::beginFrame() {
    // Must come before the lock is taken: advanceTo waits for due tasks, and those call
    // closeOverlay, which needs the same lock. Holding it here would deadlock.
    if (workers_->manualClock() && world_) workers_->advanceTo(world_->time().unscaledTime);
    std::vector<engine::Ref<engine::SceneObject>> gone;
    {
        std::lock_guard lock(lock_);
        const double now = workers_->now();
        for (auto& o : overlays_) {
            // The share of time left: opened at 10 with 5 seconds to show, at 12 it is 1 - 2/5 =
            // 0.6, so the bar fills 60% of its track. A show time of zero skips the division.
            const double left = options_.showSeconds > 0 ? 1.0 - (now - o.openedAt) / options_.showSeconds : 0.0;
            if (engine::RectTransform* bar = o.bar.get()) bar->setAnchorMax({float(std::clamp(left, 0.0, 1.0)), 1.0f});
        }
        for (auto it = overlays_.begin(); it != overlays_.end();) {
            if (it->closed) {
                gone.push_back(it->object);
                it = overlays_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Destroyed only after the lock is released, so nothing that reacts to the destruction runs
    // while it is held.
    for (auto& g : gone)
        if (engine::SceneObject* obj = g.get()) engine::Object::destroy(obj);
}

}  // namespace services::ads
