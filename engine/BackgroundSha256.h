// SHA-256 of a stream computed on a worker thread, so a download's hash keeps pace with the
// network instead of adding to the frame thread's time. The caller's bytes are copied into
// chunks; only the digest comes back.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Sha256.h"

namespace engine {

class BackgroundSha256 {
public:
    BackgroundSha256();
    ~BackgroundSha256();
    BackgroundSha256(const BackgroundSha256&) = delete;
    BackgroundSha256& operator=(const BackgroundSha256&) = delete;

    void update(const void* data, size_t size);
    // Waits for the worker to hash everything given so far; call once.
    Sha256::Digest finish();

private:
    static constexpr size_t kChunk = 256 * 1024;
    void run();
    void push(bool last);

    Sha256 hash_;
    std::vector<char> filling_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::vector<char>> queue_;
    std::vector<std::vector<char>> spare_;  // hashed chunks, reused to avoid allocation
    bool closed_ = false;
    bool finished_ = false;
    Sha256::Digest digest_{};
    std::thread worker_;
};

}  // namespace engine
