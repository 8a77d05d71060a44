// A small fixed set of threads that write and hash downloads, shared by every file download
// of a web request system, so a download costs no thread of its own.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class FileWritePool {
public:
    explicit FileWritePool(unsigned threads = 2);
    // Runs what is queued, then joins.
    ~FileWritePool();
    FileWritePool(const FileWritePool&) = delete;
    FileWritePool& operator=(const FileWritePool&) = delete;

    // Runs `task` on one of the threads, in the order posted per thread pick-up.
    void post(std::function<void()> task);

private:
    void run();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
