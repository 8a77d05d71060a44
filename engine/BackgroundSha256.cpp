// The worker-thread SHA-256 of downloads.
#include "engine/BackgroundSha256.h"

#include <algorithm>

namespace engine {

// Bytes collect in filling_, which only the calling side touches, and each full 256 KiB chunk
// moves through queue_ to the worker, which hashes chunks in order and returns their buffers
// through spare_. worker_ is declared last, so the other members exist before its thread starts.
BackgroundSha256::BackgroundSha256() : worker_([this] { run(); }) { filling_.reserve(kChunk); }

BackgroundSha256::~BackgroundSha256() {
    if (!finished_) finish();
}

void BackgroundSha256::update(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size) {
        const size_t n = std::min(size, kChunk - filling_.size());
        filling_.insert(filling_.end(), p, p + n);
        p += n;
        size -= n;
        if (filling_.size() == kChunk) push(false);
    }
}

void BackgroundSha256::push(bool last) {
    std::lock_guard lock(mutex_);
    if (!filling_.empty()) queue_.push_back(std::move(filling_));
    if (!spare_.empty()) {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    } else {
        filling_ = std::vector<char>();
    }
    filling_.clear();
    filling_.reserve(kChunk);
    if (last) closed_ = true;
    ready_.notify_one();
}

Sha256::Digest BackgroundSha256::finish() {
    if (finished_) return digest_;
    push(true);
    // The worker writes digest_ without the lock, so it may be read only once this join has
    // returned.
    worker_.join();
    finished_ = true;
    return digest_;
}

void BackgroundSha256::run() {
    for (;;) {
        std::vector<char> chunk;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return closed_ || !queue_.empty(); });
            if (queue_.empty()) break;  // closed and drained
            chunk = std::move(queue_.front());
            queue_.pop_front();
        }
        // Hashing runs with the mutex released, so push never waits for a whole chunk to be
        // hashed.
        hash_.update(chunk.data(), chunk.size());
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(chunk));
    }
    digest_ = hash_.finish();
}

}  // namespace engine
