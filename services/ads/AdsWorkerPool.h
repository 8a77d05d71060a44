// Worker threads that run delayed tasks, the way the ads library answers on its own threads.
// Its clock is real time, or a manual time that the frame loop advances; advancing waits until
// every task due by then has run, so tests step through answers frame by frame without sleeping.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace services::ads {

class AdsWorkerPool {
public:
    AdsWorkerPool(int threads, bool manualClock);
    ~AdsWorkerPool();  // stops as shutdown() does
    // Drops pending tasks and joins the threads once the running ones finish. Idempotent.
    void shutdown();
    AdsWorkerPool(const AdsWorkerPool&) = delete;
    AdsWorkerPool& operator=(const AdsWorkerPool&) = delete;

    // Any thread.
    void schedule(double delaySeconds, std::function<void()> task);
    double now() const;
    // Manual clock: sets the time and returns once every task due by then has run (including
    // tasks that those tasks scheduled, when also due).
    void advanceTo(double seconds);
    size_t pendingCount() const;
    bool manualClock() const { return manual_; }

private:
    using Key = std::pair<double, uint64_t>;  // due time, then scheduling order
    double nowLocked() const;
    bool idleLocked() const;
    void run();

    const bool manual_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    mutable std::mutex lock_;
    std::condition_variable wake_, idle_;
    std::map<Key, std::function<void()>> tasks_;
    uint64_t seq_ = 0;
    double manualNow_ = 0;
    int running_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace services::ads
