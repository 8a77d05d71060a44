// The worker-thread file writer and SHA-256 of downloads.
#include "engine/io/BackgroundFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {
constexpr size_t kKeepSpare = 8;  // chunks kept for reuse, 2 MiB
}

BackgroundFileWriter::BackgroundFileWriter(std::string path, Options options)
    : path_(std::move(path)), options_(std::move(options)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = "cannot write '" + path_ + "': " + std::strerror(errno);
        done_.store(true, std::memory_order_release);
        return;
    }
    opened_ = true;
    filling_.reserve(kChunk);
    workersLeft_ = options_.digest ? 2 : 1;
    writer_ = std::thread([this] { runWriter(); });
    if (options_.digest) hasher_ = std::thread([this] { runHasher(); });
}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    work_.notify_all();
    if (writer_.joinable()) writer_.join();
    if (hasher_.joinable()) hasher_.join();
    if (fd_ >= 0) ::close(fd_);
}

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

void BackgroundFileWriter::pushFilling() {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(filling_));
        ++pushed_;
        if (!spare_.empty()) {
            filling_ = std::move(spare_.back());
            spare_.pop_back();
        } else {
            filling_ = std::vector<char>();
        }
    }
    work_.notify_all();
    filling_.clear();
    filling_.reserve(kChunk);
}

void BackgroundFileWriter::flush() {
    if (opened_ && !ownerClosed_ && !filling_.empty()) pushFilling();
}

void BackgroundFileWriter::close() {
    if (!opened_ || ownerClosed_) return;
    if (!filling_.empty()) pushFilling();
    ownerClosed_ = true;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    work_.notify_all();
}

void BackgroundFileWriter::wait() {
    close();
    std::unique_lock lock(mutex_);
    doneSignal_.wait(lock, [this] { return done_.load(std::memory_order_acquire); });
}

void BackgroundFileWriter::release() {
    const size_t past = options_.digest ? std::min(written_, hashed_) : written_;
    while (base_ < past) {
        if (spare_.size() < kKeepSpare) spare_.push_back(std::move(queue_.front()));
        queue_.pop_front();
        ++base_;
    }
}

template <class Use>
bool BackgroundFileWriter::consume(size_t& cursor, Use&& use) {
    for (;;) {
        const std::vector<char>* chunk = nullptr;
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [&] { return cancelled_ || closed_ || cursor < pushed_; });
            if (cancelled_) return false;
            if (cursor == pushed_) return true;  // closed and all passed
            chunk = &queue_[cursor - base_];
        }
        use(*chunk);
        std::lock_guard lock(mutex_);
        ++cursor;
        release();
    }
}

void BackgroundFileWriter::runWriter() {
    const bool closed = consume(written_, [this](const std::vector<char>& chunk) {
        if (!failed_.load(std::memory_order_relaxed)) {
            const char* p = chunk.data();
            size_t left = chunk.size();
            while (left) {
                const ssize_t n = ::write(fd_, p, left);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    error_ = "write error on '" + path_ + "': " + std::strerror(n < 0 ? errno : ENOSPC);
                    failed_.store(true, std::memory_order_relaxed);
                    break;
                }
                p += n;
                left -= static_cast<size_t>(n);
            }
        }
        queued_.fetch_sub(chunk.size(), std::memory_order_relaxed);
    });
    if (!closed) return;
    if (!failed_.load(std::memory_order_relaxed) && options_.syncOnClose && ::fsync(fd_) != 0)
        error_ = "write error on '" + path_ + "': " + std::strerror(errno);
    if (::close(fd_) != 0 && error_.empty()) error_ = "write error on '" + path_ + "': " + std::strerror(errno);
    fd_ = -1;
    if (!error_.empty()) failed_.store(true, std::memory_order_relaxed);
    workerFinished();
}

void BackgroundFileWriter::runHasher() {
    // After a failed write the digest no longer matters; the chunks still have to be passed.
    const bool closed = consume(hashed_, [this](const std::vector<char>& chunk) {
        if (!failed_.load(std::memory_order_relaxed)) hash_.update(chunk.data(), chunk.size());
    });
    if (!closed) return;
    digest_ = hash_.finish();
    workerFinished();
}

void BackgroundFileWriter::workerFinished() {
    {
        std::lock_guard lock(mutex_);
        if (--workersLeft_ > 0) return;
        done_.store(true, std::memory_order_release);
    }
    doneSignal_.notify_all();
    if (options_.onDone) options_.onDone();
}

}  // namespace engine
