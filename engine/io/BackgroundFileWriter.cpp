// The pooled file writer and SHA-256 of downloads.
#include "engine/io/BackgroundFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "engine/io/FileWritePool.h"

namespace engine {

namespace {
constexpr size_t kKeepSpare = 1;  // a chunk kept for reuse (many downloads may run at once)
// The largest size_t stands for "no wake asked for", so wakeBelow_ needs no separate flag.
constexpr size_t kNoWake = std::numeric_limits<size_t>::max();
}  // namespace

// With keepFirst set, the file is cut to that length and writing goes on from there; it is opened
// for reading too, so that hashKept can read the kept part back. A failed open marks the writer
// done at once, so wait() returns instead of blocking.
BackgroundFileWriter::BackgroundFileWriter(FileWritePool& pool, std::string path, Options options)
    : pool_(pool), path_(std::move(path)), options_(std::move(options)), wakeBelow_(kNoWake) {
    const bool keep = options_.keepFirst > 0;
    fd_ = ::open(path_.c_str(), (keep ? O_RDWR : O_WRONLY | O_TRUNC) | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0 && keep &&
        (::ftruncate(fd_, options_.keepFirst) != 0 || ::lseek(fd_, options_.keepFirst, SEEK_SET) != options_.keepFirst)) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        error_ = "cannot write '" + path_ + "': " + std::strerror(errno);
        done_.store(true, std::memory_order_release);
        return;
    }
    keepPending_ = keep ? options_.keepFirst : 0;
    opened_ = true;
    filling_.reserve(kChunk);
}

// A posted drain uses `this`, so destruction waits until none is scheduled. Chunks still queued
// are dropped; one already being written is finished first. finishFile leaves fd_ at -1, which
// prevents a second close.
BackgroundFileWriter::~BackgroundFileWriter() {
    std::unique_lock lock(mutex_);
    cancelled_ = true;
    idle_.wait(lock, [this] { return !scheduled_; });
    lock.unlock();
    if (fd_ >= 0) ::close(fd_);
}

// Copies the data into chunks and returns without waiting for the disk; a write error shows up as
// false on a later call. If filling_ is 10 bytes short of kChunk, a write of 25 bytes adds 10,
// pushes the full chunk and starts the next one with 15.
bool BackgroundFileWriter::write(const void* data, size_t size) {
    if (!opened_ || ownerClosed_ || failed_.load(std::memory_order_relaxed)) return false;
    queued_.fetch_add(size, std::memory_order_relaxed);
    const char* p = static_cast<const char*>(data);
    while (size) {
        const size_t n = std::min(size, kChunk - filling_.size());
        filling_.insert(filling_.end(), p, p + n);
        p += n;
        size -= n;
        if (filling_.size() == kChunk) pushFilling();
    }
    return true;
}

void BackgroundFileWriter::discardKept() {
    std::lock_guard lock(mutex_);
    // Works only before any data is written and before a drain is scheduled; after that the kept
    // bytes may already be in the hash, and the call does nothing.
    if (!opened_ || scheduled_ || !queue_.empty() || !filling_.empty() || keepPending_ == 0) return;
    keepPending_ = 0;
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
        error_ = "cannot write '" + path_ + "': " + std::strerror(errno);
        failed_.store(true, std::memory_order_relaxed);
    }
}

void BackgroundFileWriter::hashKept() {
    std::vector<char> buf(kChunk);
    int64_t at = 0;
    while (at < keepPending_ && !failed_.load(std::memory_order_relaxed)) {
        const ssize_t n = ::pread(fd_, buf.data(), static_cast<size_t>(std::min<int64_t>(kChunk, keepPending_ - at)), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Reaching the end of the file before the kept length is reported as EIO, because
            // errno says nothing when pread returns 0.
            error_ = "cannot read back '" + path_ + "': " + std::strerror(n < 0 ? errno : EIO);
            failed_.store(true, std::memory_order_relaxed);
            break;
        }
        if (options_.digest) hash_.update(buf.data(), static_cast<size_t>(n));
        at += n;
    }
    keepPending_ = 0;
}

void BackgroundFileWriter::pushFilling() {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(filling_));
        if (!spare_.empty()) {
            filling_ = std::move(spare_.back());
            spare_.pop_back();
        } else {
            filling_ = std::vector<char>();
        }
        // Queued and scheduled under one lock: either the running drain still sees the new chunk,
        // or it has already cleared scheduled_ and a new drain is posted.
        scheduleLocked();
    }
    filling_.clear();
    filling_.reserve(kChunk);
}

// Requires mutex_ to be held. With at most one drain at a time, chunks reach the file in order,
// and the descriptor and hash need no lock while draining.
void BackgroundFileWriter::scheduleLocked() {
    if (scheduled_ || cancelled_) return;
    scheduled_ = true;
    pool_.post([this] { drain(); });
}

// Hands over a partly filled chunk but does not wait for it to be written.
void BackgroundFileWriter::flush() {
    if (opened_ && !ownerClosed_ && !filling_.empty()) pushFilling();
}

// Asks for one onWake call once the queued bytes are at or below `bytes`. The level is stored
// before the lock is taken, so a drain that leaves afterwards sees it.
void BackgroundFileWriter::wakeWhenBelow(size_t bytes) {
    wakeBelow_.store(bytes, std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    scheduleLocked();  // a drain checks the level even when nothing is queued
}

void BackgroundFileWriter::close() {
    if (!opened_ || ownerClosed_) return;
    if (!filling_.empty()) pushFilling();
    // ownerClosed_ is for the calling side, which reads it without the lock; closed_ is what the
    // drain reads under the lock.
    ownerClosed_ = true;
    std::lock_guard lock(mutex_);
    closed_ = true;
    scheduleLocked();
}

void BackgroundFileWriter::wait() {
    close();
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return done_.load(std::memory_order_acquire); });
}

void BackgroundFileWriter::maybeWake() {
    size_t below = wakeBelow_.load(std::memory_order_relaxed);
    if (below == kNoWake || queued_.load(std::memory_order_relaxed) > below) return;
    // The exchange clears the request so that it fires once. If a new level was stored in the
    // meantime, the exchange fails and that newer request stays in place.
    if (wakeBelow_.compare_exchange_strong(below, kNoWake) && options_.onWake) options_.onWake();
}

// Writes queued chunks until none are left, and finishes the file only when the queue is empty and
// closed_ is set. Kept bytes are hashed first because they come first in the file.
void BackgroundFileWriter::drain() {
    if (keepPending_ > 0) hashKept();
    for (;;) {
        std::vector<char> chunk;
        bool finish = false;
        {
            std::lock_guard lock(mutex_);
            if (!cancelled_ && !queue_.empty()) {
                chunk = std::move(queue_.front());
                queue_.pop_front();
            } else if (!cancelled_ && closed_ && !done_.load(std::memory_order_relaxed)) {
                finish = true;
            } else {
                // Here onWake runs with mutex_ held, so it must not wait for a thread that needs
                // that mutex.
                if (!cancelled_) maybeWake();
                scheduled_ = false;
                // Notified while the lock is held, so a waiting destructor cannot go on until this
                // drain releases the mutex, after which it no longer touches the object.
                idle_.notify_all();
                return;
            }
        }
        if (finish) {
            finishFile();
            continue;  // the next pass sees done and leaves
        }
        writeChunk(chunk);
        // Subtracted after the write, so queued_ includes the chunk in progress. It also goes down
        // after a failure, so a caller waiting for a low level is still woken.
        queued_.fetch_sub(chunk.size(), std::memory_order_relaxed);
        maybeWake();
        std::lock_guard lock(mutex_);
        if (spare_.size() < kKeepSpare) spare_.push_back(std::move(chunk));
    }
}

void BackgroundFileWriter::writeChunk(const std::vector<char>& chunk) {
    // After a failed write the rest is only passed over.
    if (failed_.load(std::memory_order_relaxed)) return;
    const char* p = chunk.data();
    size_t left = chunk.size();
    while (left) {
        // A write may take only part of the chunk; the loop advances by what was taken and repeats
        // an interrupted call.
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = "write error on '" + path_ + "': " + std::strerror(n < 0 ? errno : ENOSPC);
            failed_.store(true, std::memory_order_relaxed);
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Hashed right after writing, while the chunk is still in the cache.
    if (options_.digest) hash_.update(chunk.data(), chunk.size());
}

void BackgroundFileWriter::finishFile() {
    if (!failed_.load(std::memory_order_relaxed) && options_.syncOnClose && ::fsync(fd_) != 0)
        error_ = "write error on '" + path_ + "': " + std::strerror(errno);
    // The file is closed even after a failure, but the first error message is kept.
    if (::close(fd_) != 0 && error_.empty()) error_ = "write error on '" + path_ + "': " + std::strerror(errno);
    fd_ = -1;
    if (!error_.empty()) failed_.store(true, std::memory_order_relaxed);
    if (options_.digest) digest_ = hash_.finish();
    {
        std::lock_guard lock(mutex_);
        // Set after error_ and digest_, so a thread that reads done_ with acquire also sees them.
        // Setting it under the mutex keeps wait() from missing the change between its test and its
        // sleep.
        done_.store(true, std::memory_order_release);
    }
    idle_.notify_all();
    // Still scheduled, so the owner's destructor waits until this returns.
    if (options_.onWake) options_.onWake();
}

}  // namespace engine
