// The multi handle behind every web request, driven from the frame loop without a thread.
#include "engine/io/WebRequestSystem.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/io/WebRequest.h"

namespace engine {

WebRequestSystem* WebRequestSystem::of(const World* world) {
    return world ? world->findSystem<WebRequestSystem>() : nullptr;
}

namespace {
// Connections kept per host beyond those the queued transfers may fill, so other requests
// (size questions, a script's own calls) never wait behind a long queue of downloads.
constexpr long kSpareHostConnections = 4;

void setConnectionLimits(CURLM* m, size_t queuedLimit) {
    const long perHost = std::max(8L, static_cast<long>(queuedLimit) + kSpareHostConnections);
    curl_multi_setopt(m, CURLMOPT_MAXCONNECTS, std::max(16L, 2 * perHost));
    curl_multi_setopt(m, CURLMOPT_MAX_HOST_CONNECTIONS, perHost);
}

CURLM* newMulti(size_t queuedLimit) {
    CURLM* m = curl_multi_init();
    setConnectionLimits(m, queuedLimit);
    // A server that speaks HTTP/2 (over TLS) takes every request to it on one connection.
    curl_multi_setopt(m, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    return m;
}
}  // namespace

WebRequestSystem::WebRequestSystem(World* world) : world_(world) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = newMulti(queuedLimit_);
    waker_->multi = multi_;
    if (world_) world_->addSystem(this);
}

WebRequestSystem::~WebRequestSystem() {
    while (!waiting_.empty()) abort(*waiting_.back());
    while (!running_.empty()) abort(*running_.back());
    while (!finishing_.empty()) abort(*finishing_.back());
    if (world_) world_->removeSystem(this);
    {
        std::lock_guard lock(waker_->mutex);
        waker_->multi = nullptr;
    }
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

FileWritePool& WebRequestSystem::writePool() {
    if (!pool_) pool_ = std::make_unique<FileWritePool>(2);
    return *pool_;
}

void WebRequestSystem::start(const std::shared_ptr<WebRequest>& request) {
    if (request->queued() && (queuedRunning_ >= queuedLimit_ || !waiting_.empty())) {
        WebRequestAccess::attach(*request, this);
        waiting_.push_back(request);
        return;
    }
    if (launch(request) && request->queued()) ++queuedRunning_;
}

void WebRequestSystem::setQueuedTransferLimit(size_t limit) {
    queuedLimit_ = std::max<size_t>(1, limit);
    setConnectionLimits(static_cast<CURLM*>(multi_), queuedLimit_);
    startQueued();
}

bool WebRequestSystem::launch(const std::shared_ptr<WebRequest>& request) {
    std::string error;
    if (!WebRequestAccess::prepare(*request, *this, &error)) {
        WebRequestAccess::fail(*request, std::move(error));
        return false;
    }
    auto* easy = static_cast<CURL*>(WebRequestAccess::easy(*request));
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        WebRequestAccess::fail(*request, "cannot start the request");
        return false;
    }
    WebRequestAccess::attach(*request, this);
    running_.push_back(request);
    ++started_;
    return true;
}

void WebRequestSystem::startQueued() {
    while (queuedRunning_ < queuedLimit_ && !waiting_.empty()) {
        auto next = std::move(waiting_.front());
        waiting_.pop_front();
        if (launch(next)) ++queuedRunning_;
    }
}

void WebRequestSystem::abort(WebRequest& request) {
    auto same = [&](auto& r) { return r.get() == &request; };
    if (auto it = std::find_if(waiting_.begin(), waiting_.end(), same); it != waiting_.end()) {
        auto keep = *it;
        waiting_.erase(it);
        WebRequestAccess::fail(request, "aborted");
        return;
    }
    if (auto it = std::find_if(finishing_.begin(), finishing_.end(), same); it != finishing_.end()) {
        auto keep = *it;
        finishing_.erase(it);
        WebRequestAccess::fail(request, "aborted");
        return;
    }
    auto it = std::find_if(running_.begin(), running_.end(), same);
    if (it == running_.end()) return;
    auto keep = *it;  // alive through its own callback
    running_.erase(it);
    if (auto* easy = WebRequestAccess::easy(request)) curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
    if (request.queued()) {
        --queuedRunning_;
        startQueued();
    }
    WebRequestAccess::fail(request, "aborted");
}

std::function<void()> WebRequestSystem::wakeUpCallback() {
    // The multi handle is replaced only while no request runs, and a request's workers are
    // joined before it stops running, so the handle outlives every caller.
    auto* m = static_cast<CURLM*>(multi_);
    return [m] { curl_multi_wakeup(m); };
}

std::shared_ptr<void> WebRequestSystem::holdTransferTime() {
    ++waker_->held;
    return std::shared_ptr<void>(waker_.get(), [w = waker_](void*) { --w->held; });
}

std::function<void()> WebRequestSystem::lastingWakeUpCallback() {
    return [w = waker_] {
        std::lock_guard lock(w->mutex);
        if (w->multi) curl_multi_wakeup(static_cast<CURLM*>(w->multi));
    };
}

void WebRequestSystem::complete(void* easy, int code) {
    auto it = std::find_if(running_.begin(), running_.end(),
                           [&](auto& r) { return WebRequestAccess::easy(*r) == easy; });
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
    if (it == running_.end()) return;
    auto request = *it;
    running_.erase(it);
    // The next queued transfer takes the connection this one just left.
    if (request->queued()) {
        --queuedRunning_;
        startQueued();
    }
    WebRequestAccess::complete(*request, code);
    if (!request->isDone()) finishing_.push_back(request);
}

void WebRequestSystem::poll() {
    if (running_.empty() && finishing_.empty()) return;  // waiting ones wait for a running one
    // Downloads whose files are now written complete first, in the order curl finished them.
    for (size_t i = 0; i < finishing_.size();) {
        if (!WebRequestAccess::readyToFinish(*finishing_[i])) {
            ++i;
            continue;
        }
        auto request = finishing_[i];
        finishing_.erase(finishing_.begin() + static_cast<std::ptrdiff_t>(i));
        WebRequestAccess::finishFile(*request);
    }
    if (running_.empty()) return;
    for (size_t i = 0; i < running_.size(); ++i) WebRequestAccess::resumeIfDrained(*running_[i]);
    auto* m = static_cast<CURLM*>(multi_);
    // Requests started by a completion (the next download of a queue) are driven at once, so
    // their first bytes go out now rather than on the next poll.
    for (int round = 0; round < 4; ++round) {
        const uint64_t startedBefore = started_;
        int still = 0;
        curl_multi_perform(m, &still);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &left))
            if (msg->msg == CURLMSG_DONE) complete(msg->easy_handle, msg->data.result);
        if (started_ == startedBefore) break;
    }
}

bool WebRequestSystem::closeIdleConnections() {
    if (runningCount() > 0) return false;
    std::lock_guard lock(waker_->mutex);
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = waker_->multi = newMulti(queuedLimit_);
    return true;
}

void WebRequestSystem::waitForActivity(int timeoutMs) {
    if (running_.empty() && finishing_.empty() && waker_->held.load() == 0) return;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, timeoutMs, nullptr);
}

bool WebRequestSystem::pollUntilDone(const WebRequest& request, int maxPolls, int waitMs) {
    for (int i = 0; i < maxPolls && !request.isDone(); ++i) {
        poll();
        if (request.isDone()) break;
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, waitMs, nullptr);
    }
    return request.isDone();
}

}  // namespace engine
