// Delayed tasks on worker threads.
#include "services/ads/AdsWorkerPool.h"

namespace services::ads {

// Runs tasks on worker threads once their due time has come. Tasks wait in a map ordered by due
// time, which schedule() fills and run() empties in every worker. One mutex guards the map, the
// manual time and the running count; wake_ rouses workers, and idle_ tells advanceTo() that
// nothing due is left.
AdsWorkerPool::AdsWorkerPool(int threads, bool manualClock) : manual_(manualClock) {
    // A count of 0 or less still starts one worker.
    for (int i = 0; i < (threads < 1 ? 1 : threads); ++i) threads_.emplace_back([this] { run(); });
}

AdsWorkerPool::~AdsWorkerPool() { shutdown(); }

// Must not be called from a task, as a worker cannot join itself.
void AdsWorkerPool::shutdown() {
    {
        std::lock_guard lock(lock_);
        stop_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
}

double AdsWorkerPool::nowLocked() const {
    if (manual_) return manualNow_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double AdsWorkerPool::now() const {
    std::lock_guard lock(lock_);
    return nowLocked();
}

void AdsWorkerPool::schedule(double delaySeconds, std::function<void()> task) {
    {
        std::lock_guard lock(lock_);
        if (stop_) return;
        // At time 5 a delay of 2 gives due time 7 and a delay of -1 gives 5; seq_ keeps equal
        // times in scheduling order.
        tasks_.emplace(Key{nowLocked() + (delaySeconds > 0 ? delaySeconds : 0), seq_++}, std::move(task));
    }
    wake_.notify_one();
}

// The caller holds lock_. A task due exactly now counts as due, so the pool is not idle.
bool AdsWorkerPool::idleLocked() const {
    return running_ == 0 && (tasks_.empty() || tasks_.begin()->first.first > nowLocked());
}

void AdsWorkerPool::advanceTo(double seconds) {
    std::unique_lock lock(lock_);
    if (seconds > manualNow_) manualNow_ = seconds;
    wake_.notify_all();
    // Waiting releases lock_ so that workers can take tasks. Called from a task this would block,
    // since running_ counts that task.
    idle_.wait(lock, [this] { return stop_ || idleLocked(); });
}

size_t AdsWorkerPool::pendingCount() const {
    std::lock_guard lock(lock_);
    return tasks_.size() + static_cast<size_t>(running_);
}

void AdsWorkerPool::run() {
    std::unique_lock lock(lock_);
    while (!stop_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = tasks_.begin();
        const double due = first->first.first;
        if (due > nowLocked()) {
            // Manual time moves only in advanceTo(), which notifies, so no timeout is needed.
            if (manual_) wake_.wait(lock);
            else wake_.wait_for(lock, std::chrono::duration<double>(due - nowLocked()));
            continue;
        }
        auto task = std::move(first->second);
        tasks_.erase(first);
        ++running_;
        // Tasks may call schedule() or now(), which take this same mutex.
        lock.unlock();
        task();
        // Frees the captures while the task still counts as running and the lock is open.
        task = nullptr;
        lock.lock();
        --running_;
        if (idleLocked()) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace services::ads
