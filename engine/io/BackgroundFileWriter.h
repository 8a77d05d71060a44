// A file written, and optionally hashed with SHA-256, by two worker threads, so a download's
// disk writes and digest keep pace with the network instead of adding to the frame thread's
// time. The frame thread copies each piece it is given into a chunk and goes on; the writer
// and the hasher read the same chunks. Nothing here touches an engine object: the owner asks
// `isDone()` from its own thread, and may be woken by the callback given to the constructor.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Sha256.h"

namespace engine {

class BackgroundFileWriter {
public:
    struct Options {
        bool digest = true;        // compute the SHA-256 of everything written
        bool syncOnClose = false;  // fsync before the file counts as written
        // Called on a worker thread once everything is written (or has failed): wake the owner.
        std::function<void()> onDone;
    };

    // Creates or truncates `path`. When it cannot, `isOpen()` is false, `error()` says why and
    // the writer is already done.
    BackgroundFileWriter(std::string path, Options options);
    // Stops the workers without waiting for what is queued; the file is closed, not removed.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    bool isOpen() const { return opened_; }

    // Queues a copy of the bytes. False once a write has failed (there is no point going on)
    // or after close().
    bool write(const void* data, size_t size);
    // Bytes handed to `write` and not yet written; for back-pressure.
    size_t queuedBytes() const { return queued_.load(std::memory_order_relaxed); }
    // Hands a partly filled chunk to the workers now (before waiting for the queue to drain).
    void flush();
    // No more writes. Does not wait.
    void close();

    // After `close()`: everything is written, flushed and hashed, or a write failed.
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Blocks until `isDone()` (closing first if needed).
    void wait();
    // Valid once done.
    bool ok() const { return isDone() && error_.empty(); }
    const std::string& error() const { return error_; }
    const Sha256::Digest& digest() const { return digest_; }
    const std::string& path() const { return path_; }

private:
    static constexpr size_t kChunk = 256 * 1024;
    void pushFilling();
    // Hands each chunk to `use` in order as it comes, moving `cursor` past it; true once closed
    // and all passed, false when cancelled.
    template <class Use>
    bool consume(size_t& cursor, Use&& use);
    void runWriter();
    void runHasher();
    void release();  // drops chunks both workers are past; lock held
    void workerFinished();

    std::string path_;
    Options options_;
    int fd_ = -1;
    bool opened_ = false;
    bool ownerClosed_ = false;  // the owner's side of closed_, read without the lock
    std::vector<char> filling_;

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable doneSignal_;
    std::deque<std::vector<char>> queue_;  // elements keep their address while workers read them
    std::vector<std::vector<char>> spare_;
    size_t base_ = 0;     // index of queue_.front() among all chunks pushed
    size_t pushed_ = 0;   // chunks pushed so far
    size_t written_ = 0;  // chunks the writer is past
    size_t hashed_ = 0;   // chunks the hasher is past
    bool closed_ = false;
    bool cancelled_ = false;
    int workersLeft_ = 0;
    std::atomic<bool> failed_{false};
    std::atomic<size_t> queued_{0};
    std::atomic<bool> done_{false};
    std::string error_;  // written by the writer before done_, read after
    Sha256 hash_;
    Sha256::Digest digest_{};
    std::thread writer_;
    std::thread hasher_;
};

}  // namespace engine
