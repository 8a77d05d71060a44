// The download cache: one file per url+hash, named by a digest of both. Downloads go to a
// temporary file beside the store, are checked against the hash, renamed into place and, for
// bundles, opened from there (removed again when they do not open).
#include "engine/io/DownloadCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/core/AsciiText.h"
#include "engine/io/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/io/Sha256.h"
#include "engine/io/WebRequest.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::atomic<uint64_t> tempCounter{0};
constexpr const char* tempEnding = ".part";

std::string normalHash(std::string_view hash) {
    std::string h = toLowerAscii(hash);
    return isHash128Hex(h) ? h : std::string();
}

bool startsWithFileScheme(std::string_view url) {
    constexpr std::string_view scheme = "file:";
    return url.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

void removeQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}
}  // namespace

DownloadCache::DownloadCache(std::string folder) : folder_(std::move(folder)) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) Log::error("DownloadCache: cannot create '" + folder_ + "': " + ec.message());
    // Leftovers of downloads that a crash interrupted.
    for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == tempEnding) removeQuietly(it->path().string());
}

std::string DownloadCache::storedPath(std::string_view url, std::string_view hash) const {
    const std::string h = normalHash(hash);
    if (h.empty()) return {};
    std::string key(url);
    key += '\n';
    key += h;
    return folder_ + "/" + Sha256::hex(Sha256::of(key)) + ".bundle";
}

bool DownloadCache::isCached(std::string_view url, std::string_view hash) const {
    const std::string p = storedPath(url, hash);
    struct stat st {};
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

std::string DownloadCache::cachedPath(std::string_view url, std::string_view hash) const {
    return isCached(url, hash) ? storedPath(url, hash) : std::string();
}

bool DownloadCache::remove(std::string_view url, std::string_view hash) {
    const std::string p = storedPath(url, hash);
    std::error_code ec;
    return !p.empty() && fs::remove(p, ec);
}

std::shared_ptr<CacheDownload> DownloadCache::fetch(std::string url, std::string hash, bool openBundle,
                                                    WebRequestSystem* system) {
    auto op = prepare(std::move(url), std::move(hash), openBundle);
    if (!op->done_) op->begin(system);
    return op;
}

std::shared_ptr<CacheDownload> DownloadCache::prepare(std::string url, std::string hash, bool openBundle) {
    auto op = std::shared_ptr<CacheDownload>(new CacheDownload());
    op->folder_ = folder_;
    op->syncWrites_ = syncWrites_;
    op->url_ = std::move(url);
    op->hash_ = normalHash(hash);
    op->openBundle_ = openBundle;
    if (op->hash_.empty()) {
        op->hash_ = std::move(hash);
        op->fail("malformed hash '" + op->hash_ + "' (want 32 hex digits)");
        return op;
    }
    op->path_ = storedPath(op->url_, op->hash_);
    if (isCached(op->url_, op->hash_)) {
        if (!openBundle) {
            op->fromCache_ = op->success_ = op->done_ = true;
            return op;
        }
        std::string error;
        if ((op->bundle_ = AssetBundle::loadFromFile(op->path_, &error))) {
            op->fromCache_ = op->success_ = op->done_ = true;
            return op;
        }
        // A stored file that no longer opens is dropped and fetched again.
        Log::warning("DownloadCache: dropped damaged entry for '" + op->url_ + "' (" + error + ")");
        removeQuietly(op->path_);
    }
    op->tempPath_ = op->path_.substr(0, op->path_.size() - 7) + "." + std::to_string(::getpid()) + "-" +
                    std::to_string(tempCounter.fetch_add(1)) + tempEnding;
    return op;
}

// ---- CacheDownload ----

void CacheDownload::begin(WebRequestSystem* system) {
    request_ = WebRequest::downloadToFile(url_, tempPath_);
    request_->setSyncFileOnFinish(syncWrites_);
    // Network downloads take turns on the system's bounded connections; a file:// read has none
    // and never waits behind them.
    request_->setQueued(!startsWithFileScheme(url_));
    std::weak_ptr<CacheDownload> weak = weak_from_this();
    const std::string temp = tempPath_;
    request_->setOnFinished([weak, temp](WebRequest& r) {
        if (auto self = weak.lock()) self->onRequestFinished(r);
        else removeQuietly(temp);
    });
    request_->send(system);
}

CacheDownload::~CacheDownload() {
    if (request_ && !request_->isDone()) request_->abort();
    if (!tempPath_.empty()) removeQuietly(tempPath_);
}

float CacheDownload::progress() const {
    if (done_) return 1.0f;
    return request_ ? request_->progress() : 0.0f;
}

int64_t CacheDownload::downloadedBytes() const { return request_ ? request_->downloadedBytes() : finalBytes_; }

void CacheDownload::abort() {
    // Held here, so it outlives its own finishing.
    if (auto request = request_; request && !request->isDone()) request->abort();
}

void CacheDownload::fail(std::string error) {
    if (!tempPath_.empty()) removeQuietly(tempPath_);
    tempPath_.clear();
    error_ = std::move(error);
    success_ = false;
    done_ = true;
}

void CacheDownload::onRequestFinished(WebRequest& r) {
    responseCode_ = r.responseCode();
    finalBytes_ = r.downloadedBytes();
    const auto keep = std::move(request_);  // `r` may be its last owner
    if (!r.success()) return fail(r.error());
    const std::string got = Sha256::hex(r.fileDigest(), 16);
    if (got != hash_) return fail("downloaded content does not match hash " + hash_ + " (got " + got + ")");
    std::error_code ec;
    fs::rename(tempPath_, path_, ec);
    if (ec) return fail("cannot store '" + path_ + "': " + ec.message());
    tempPath_.clear();
    // The folder is not synced: a rename lost in a crash only turns a hit into a miss. A
    // bundle that does not open is removed again here, and a stored one that stopped opening
    // is dropped the next time it is fetched.
    if (openBundle_) {
        std::string error;
        bundle_ = AssetBundle::loadFromFile(path_, &error);
        if (!bundle_) {
            removeQuietly(path_);
            return fail(error);
        }
    }
    success_ = true;
    done_ = true;
}

}  // namespace engine
