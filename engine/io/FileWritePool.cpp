// The download writers' threads.
#include "engine/io/FileWritePool.h"

#include <algorithm>

namespace engine {

// Workers started here share one queue under mutex_: post() appends and wakes one, run() takes
// from the front. On destruction a worker leaves only when it finds the queue empty, so tasks
// already posted still run.
FileWritePool::FileWritePool(unsigned threads) {
    for (unsigned i = 0; i < std::max(threads, 1u); ++i) threads_.emplace_back([this] { run(); });
}

FileWritePool::~FileWritePool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void FileWritePool::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void FileWritePool::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Called with the lock released, so a long task holds up neither post() nor the other
        // workers.
        task();
    }
}

}  // namespace engine
