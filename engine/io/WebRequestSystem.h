// Runs web requests on one libcurl multi handle, polled from the frame loop (beginFrame):
// no thread of its own, so completion callbacks run on the frame loop's thread, and
// connections to a host are kept alive and reused across requests.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/FileWritePool.h"

namespace engine {

class WebRequest;

class WebRequestSystem : public System {
public:
    // Joins `world`'s frame (when given) and becomes current() until destroyed (the newest
    // live system is current). Destroy it before the world.
    explicit WebRequestSystem(World* world = World::current());
    ~WebRequestSystem() override;  // running requests finish as failed ("aborted")
    WebRequestSystem(const WebRequestSystem&) = delete;
    WebRequestSystem& operator=(const WebRequestSystem&) = delete;

    // The system joined to `world` (default: the current world), or none.
    static WebRequestSystem* of(const World* world = World::current());

    // A CA bundle trusted in addition to the system store, for every request that names
    // none itself (a setting, for tests with a local CA). Certificate checks stay on.
    void setCaFile(std::string path) { caFile_ = std::move(path); }
    const std::string& caFile() const { return caFile_; }
    // A transfer that receives nothing for this many seconds fails (0: never). Guards
    // against connections that vanish without being closed.
    void setStallTimeout(long seconds) { stallSeconds_ = seconds; }
    long stallTimeout() const { return stallSeconds_; }
    // A file download whose writer has more than `pauseAbove` bytes queued waits (curl holds
    // the data) until the queue is below `resumeBelow`, so a disk slower than the network
    // does not fill memory. The queued transfers that may run at once share the two: each
    // download gets its part, so memory stays bounded however many run.
    void setWriteQueueLimits(size_t pauseAbove, size_t resumeBelow) {
        pauseAboveBytes_ = pauseAbove;
        resumeBelowBytes_ = std::min(resumeBelow, pauseAbove);
    }
    size_t pauseAboveBytes() const { return pauseAboveBytes_ / queuedLimit_; }
    size_t resumeBelowBytes() const { return resumeBelowBytes_ / queuedLimit_; }
    // How many queued requests (WebRequest::setQueued) transfer at once; default 1. Raising it
    // starts waiting ones at once.
    void setQueuedTransferLimit(size_t limit);
    size_t queuedTransferLimit() const { return queuedLimit_; }

    void beginFrame() override { poll(); }
    bool transferring() const override { return runningCount() > 0 || waker_->held.load() > 0; }
    void transfer(int waitMs) override {
        waitForActivity(waitMs);
        poll();
    }
    // Drives transfers without waiting; finished requests complete here.
    void poll();
    // Polls until `request` is done or `maxPolls` polls passed, waiting up to `waitMs` per
    // poll for network activity (tools and tests that run without frames).
    bool pollUntilDone(const WebRequest& request, int maxPolls = 100000, int waitMs = 10);
    // Blocks up to `timeoutMs` until a running transfer has network activity or a download's
    // file is written (returns at once when none runs). Loops outside the frame clock use it
    // instead of sleeping.
    void waitForActivity(int timeoutMs);
    // Closes the kept-alive connections (only while no request runs; false otherwise), e.g.
    // before a server the app talked to goes away.
    bool closeIdleConnections();
    // Requests not yet done: waiting for their queued turn, transferring, or transferred with
    // their file still being written.
    size_t runningCount() const { return waiting_.size() + running_.size() + finishing_.size(); }
    // Queued requests sent and not yet given to the network.
    size_t waitingCount() const { return waiting_.size(); }
    // Thread-safe: makes a waiting waitForActivity return (the file writers call it).
    std::function<void()> wakeUpCallback();
    // Work beside the requests that runs on a thread of its own (a patch applied on a worker):
    // while a hold lives, the system counts as transferring, so the transfer time waits for the
    // work instead of leaving the rest of the frame to sleep. The worker drops the hold when its
    // result is there and then calls lastingWakeUpCallback. Both may outlive the system (and do
    // nothing then); any thread.
    std::shared_ptr<void> holdTransferTime();
    std::function<void()> lastingWakeUpCallback();
    // The threads that write and hash file downloads, started with the first one.
    FileWritePool& writePool();

private:
    friend class WebRequest;
    void start(const std::shared_ptr<WebRequest>& request);
    void abort(WebRequest& request);
    void complete(void* easy, int code);
    bool launch(const std::shared_ptr<WebRequest>& request);
    void startQueued();

    struct Waker {
        std::mutex mutex;
        void* multi = nullptr;  // CURLM*, none once the system is gone
        std::atomic<int> held{0};
    };
    World* world_ = nullptr;
    std::shared_ptr<Waker> waker_ = std::make_shared<Waker>();
    std::unique_ptr<FileWritePool> pool_;  // outlives every request's writer (declared first)
    void* multi_ = nullptr;  // CURLM*
    std::string caFile_;
    long stallSeconds_ = 60;
    size_t pauseAboveBytes_ = size_t(1) << 20;
    size_t resumeBelowBytes_ = size_t(256) << 10;
    std::vector<std::shared_ptr<WebRequest>> running_;
    std::vector<std::shared_ptr<WebRequest>> finishing_;  // curl is done, the file writer is not
    std::deque<std::shared_ptr<WebRequest>> waiting_;    // queued requests waiting for their turn
    size_t queuedRunning_ = 0;                            // queued requests in curl
    size_t queuedLimit_ = 1;
    uint64_t started_ = 0;                                // requests handed to curl so far
};

}  // namespace engine
