// A file written, and optionally hashed with SHA-256, on the threads of a FileWritePool, so a
// download's disk writes and digest keep pace with the network instead of adding to the frame
// thread's time. The frame thread copies each piece it is given into a chunk and goes on; one
// pool thread at a time writes and then hashes the chunks in order. Nothing here touches an
// engine object: the owner asks `isDone()` from its own thread and may be woken by `onWake`.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/io/Sha256.h"

namespace engine {

class FileWritePool;

class BackgroundFileWriter {
public:
    struct Options {
        bool digest = true;        // compute the SHA-256 of everything written
        bool syncOnClose = false;  // fsync before the file counts as written
        // Called on a pool thread once everything is written (or has failed), and when the
        // queue fell to the level asked for with wakeWhenBelow: wake the owner.
        std::function<void()> onWake;
        // Keep the file's first `keepFirst` bytes (a download resumed there) instead of
        // truncating it; they count in the digest, hashed on the pool before the first write.
        int64_t keepFirst = 0;
    };

    // Creates or truncates `path`. When it cannot, `isOpen()` is false, `error()` says why and
    // the writer is already done. `pool` outlives the writer.
    BackgroundFileWriter(FileWritePool& pool, std::string path, Options options);
    // Drops what is queued and waits only for a chunk being written; the file is closed, not
    // removed.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    bool isOpen() const { return opened_; }
    // Before the first write: drops the kept bytes, so the file starts empty after all (the
    // server sent the whole body instead of the rest).
    void discardKept();

    // Queues a copy of the bytes. False once a write has failed (there is no point going on)
    // or after close().
    bool write(const void* data, size_t size);
    // Bytes handed to `write` and not yet written; for back-pressure.
    size_t queuedBytes() const { return queued_.load(std::memory_order_relaxed); }
    // Hands a partly filled chunk to the pool now (before waiting for the queue to drain).
    void flush();
    // Calls onWake once when no more than `bytes` are queued (at once on the pool if already so).
    void wakeWhenBelow(size_t bytes);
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
    static constexpr size_t kChunk = 64 * 1024;
    void pushFilling();
    void scheduleLocked();  // mutex_ held
    void drain();           // on a pool thread
    void writeChunk(const std::vector<char>& chunk);
    void finishFile();
    void hashKept();  // on the pool, before the first chunk
    void maybeWake();

    FileWritePool& pool_;
    std::string path_;
    Options options_;
    int fd_ = -1;
    int64_t keepPending_ = 0;  // kept bytes still to hash
    bool opened_ = false;
    bool ownerClosed_ = false;  // the owner's side of closed_, read without the lock
    std::vector<char> filling_;

    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::vector<char>> queue_;
    std::vector<std::vector<char>> spare_;
    bool scheduled_ = false;  // a drain is posted or running
    bool closed_ = false;
    bool cancelled_ = false;
    std::atomic<bool> failed_{false};
    std::atomic<size_t> queued_{0};
    std::atomic<size_t> wakeBelow_;
    std::atomic<bool> done_{false};
    std::string error_;  // written on the pool before done_, read after
    Sha256 hash_;
    Sha256::Digest digest_{};
};

}  // namespace engine
