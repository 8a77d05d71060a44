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
#include <fstream>
#include <map>
#include <system_error>

#include "engine/core/AsciiText.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/DeltaPatch.h"
#include "engine/core/Log.h"
#include "engine/io/Sha256.h"
#include "engine/io/WebRequest.h"
#include "engine/io/WebRequestSystem.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::atomic<uint64_t> tempCounter{0};
constexpr const char* tempEnding = ".part";
constexpr const char* resumeEnding = ".resume";
constexpr const char* resumeInfoEnding = ".resume-info";

// "<digest>.bundle" -> "<digest>.resume": a cut-off download of that url+hash.
std::string resumePath(const std::string& stored) { return stored.substr(0, stored.size() - 7) + resumeEnding; }

// Beside each partial file: the URL, hash and validator (ETag or Last-Modified) it belongs to.
struct PartialInfo {
    std::string url, hash, validator;
};

bool readPartialInfo(const std::string& partial, PartialInfo& out) {
    std::ifstream in(partial.substr(0, partial.size() - 7) + resumeInfoEnding, std::ios::binary);
    return in && std::getline(in, out.url) && std::getline(in, out.hash) && (std::getline(in, out.validator) || true);
}

void writePartialInfo(const std::string& partial, const PartialInfo& info) {
    const std::string path = partial.substr(0, partial.size() - 7) + resumeInfoEnding;
    const std::string temp = path + tempEnding;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << info.url << '\n' << info.hash << '\n' << info.validator << '\n';
        if (!out) return;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
}

void removePartial(const std::string& partial) {
    std::error_code ec;
    fs::remove(partial, ec);
    fs::remove(partial.substr(0, partial.size() - 7) + resumeInfoEnding, ec);
}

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
    // Leftovers of downloads that a crash interrupted; a partial file is kept only with its info.
    for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() == tempEnding) removeQuietly(p.string());
        else if (p.extension() == resumeEnding && !fs::exists(fs::path(p).replace_extension(resumeInfoEnding)))
            removeQuietly(p.string());
        else if (p.extension() == resumeInfoEnding && !fs::exists(fs::path(p).replace_extension(resumeEnding)))
            removeQuietly(p.string());
    }
}

std::string DownloadCache::storedName(std::string_view url, std::string_view hash) {
    const std::string h = normalHash(hash);
    if (h.empty()) return {};
    std::string key(url);
    key += '\n';
    key += h;
    return Sha256::hex(Sha256::of(key)) + ".bundle";
}

std::string DownloadCache::storedPath(std::string_view url, std::string_view hash) const {
    const std::string name = storedName(url, hash);
    return name.empty() ? std::string() : folder_ + "/" + name;
}

DownloadCache::EvictionResult DownloadCache::evict(const std::string& folder, const std::set<std::string>& keep,
                                                   const std::vector<std::string>& spare, int64_t maxBytes,
                                                   const std::atomic<bool>* cancel,
                                                   const std::function<void(const std::string&)>& onRemove) {
    EvictionResult result;
    const std::set<std::string> spareSet(spare.begin(), spare.end());
    std::map<std::string, int64_t> spareBytes;  // stored name -> bytes of its files
    std::vector<fs::path> unnamed;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string ext = p.extension().string();
        // A partial download belongs to the stored name of its entry; ".part" files are being
        // written now (or are a crash's leftovers, which opening the cache removes).
        if (ext != ".bundle" && ext != resumeEnding && ext != resumeInfoEnding) continue;
        const std::string entry = p.stem().string() + ".bundle";
        std::error_code sizeError;
        const auto bytes = static_cast<int64_t>(fs::file_size(p, sizeError));
        if (keep.count(entry)) result.keptBytes += sizeError ? 0 : bytes;
        else if (spareSet.count(entry)) spareBytes[entry] += sizeError ? 0 : bytes;
        else unnamed.push_back(p);
    }
    auto removeOne = [&](const fs::path& p) {
        if (cancel && cancel->load()) return (result.cancelled = true, false);
        if (onRemove) onRemove(p.filename().string());
        std::error_code e;
        const auto bytes = static_cast<int64_t>(fs::file_size(p, e));
        if (fs::remove(p, e)) {
            ++result.removed;
            result.removedBytes += e ? 0 : bytes;
        }
        return true;
    };
    for (const auto& p : unnamed)
        if (!removeOne(p)) return result;
    int64_t total = result.keptBytes;
    for (const auto& [name, bytes] : spareBytes) total += bytes;
    for (const std::string& name : spare) {
        if (maxBytes <= 0 || total <= maxBytes) break;
        auto it = spareBytes.find(name);
        if (it == spareBytes.end()) continue;
        const std::string stem = fs::path(name).stem().string();
        for (const char* ext : {".bundle", resumeEnding, resumeInfoEnding}) {
            const fs::path p = fs::path(folder) / (stem + ext);
            if (fs::exists(p, ec) && !removeOne(p)) return result;
        }
        total -= it->second;
        spareBytes.erase(it);
    }
    for (const auto& [name, bytes] : spareBytes) result.keptBytes += bytes;
    return result;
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

int64_t DownloadCache::resumableBytes(std::string_view url, std::string_view hash) const {
    const std::string stored = storedPath(url, hash);
    if (stored.empty() || !resume_) return 0;
    const std::string partial = resumePath(stored);
    if (resumesInUse_->count(partial)) return 0;  // being written by a running download, not left over
    PartialInfo info;
    struct stat st {};
    if (!readPartialInfo(partial, info) || info.url != url || info.hash != normalHash(hash) ||
        ::stat(partial.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return st.st_size;
}

std::shared_ptr<CacheDownload> DownloadCache::fetch(std::string url, std::string hash, bool openBundle,
                                                    WebRequestSystem* system) {
    auto op = prepare(std::move(url), std::move(hash), openBundle);
    if (!op->done_) op->begin(system);
    return op;
}

std::shared_ptr<CacheDownload> DownloadCache::fetchPatched(std::string url, std::string hash, Patch patch,
                                                           bool openBundle, WebRequestSystem* system) {
    auto op = prepare(std::move(url), std::move(hash), openBundle);
    if (op->done_) return op;
    op->patch_ = std::move(patch);
    op->begin(system);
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
    // A network download writes where a later attempt can resume it, unless another fetch of
    // the same url+hash is writing there now.
    const std::string resume = resumePath(op->path_);
    if (resume_ && !startsWithFileScheme(op->url_) && resumesInUse_->insert(resume).second) {
        op->resumesInUse_ = resumesInUse_;
        op->tempPath_ = resume;
        PartialInfo info;
        if (readPartialInfo(resume, info) && info.url == op->url_ && info.hash == op->hash_) {
            struct stat st {};
            if (::stat(resume.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
                op->resumeFrom_ = st.st_size;
                op->resumeValidator_ = info.validator;
            }
        }
        if (op->resumeFrom_ == 0) removePartial(resume);
        return op;
    }
    op->tempPath_ = op->path_.substr(0, op->path_.size() - 7) + "." + std::to_string(::getpid()) + "-" +
                    std::to_string(tempCounter.fetch_add(1)) + tempEnding;
    return op;
}

// ---- CacheDownload ----

void CacheDownload::begin(WebRequestSystem* system) {
    system_ = system;
    if (patch_) return beginPatch();
    request_ = WebRequest::downloadToFile(url_, tempPath_);
    request_->setSyncFileOnFinish(syncWrites_);
    if (resumesInUse_) {
        request_->setKeepPartialFile(true);
        if (resumeFrom_ > 0) request_->setResumeFrom(resumeFrom_, resumeValidator_);
        // Written as the body starts, so even a killed process leaves a partial file the next
        // start can resume (what reached the disk is a prefix of the answer).
        request_->setOnBodyStart([url = url_, hash = hash_, partial = tempPath_](WebRequest& r) {
            if (r.responseCode() == 200 || r.responseCode() == 206)
                writePartialInfo(partial, {url, hash, r.responseHeader("ETag").value_or(r.responseHeader("Last-Modified").value_or(""))});
        });
    }
    // Network downloads take turns on the system's bounded connections; a file:// read has none
    // and never waits behind them.
    request_->setQueued(!startsWithFileScheme(url_));
    std::weak_ptr<CacheDownload> weak = weak_from_this();
    const std::string temp = tempPath_;
    const bool resumable = resumesInUse_ != nullptr;
    request_->setOnFinished([weak, temp, resumable](WebRequest& r) {
        if (auto self = weak.lock()) self->onRequestFinished(r);
        else if (!resumable) removeQuietly(temp);
    });
    request_->send(system);
}

void CacheDownload::beginPatch() {
    const std::string stem = path_.substr(0, path_.size() - 7) + "." + std::to_string(::getpid()) + "-" +
                             std::to_string(tempCounter.fetch_add(1));
    patchFile_ = stem + ".patch" + tempEnding;
    patchOut_ = stem + tempEnding;
    request_ = WebRequest::downloadToFile(patch_->url, patchFile_);
    request_->setQueued(!startsWithFileScheme(patch_->url));
    std::weak_ptr<CacheDownload> weak = weak_from_this();
    const std::string file = patchFile_;
    request_->setOnFinished([weak, file](WebRequest& r) {
        if (auto self = weak.lock()) self->onPatchFinished(r);
        else removeQuietly(file);
    });
    request_->send(system_);
}

void CacheDownload::onPatchFinished(WebRequest& r) {
    patchBytes_ = r.downloadedBytes();
    const auto keep = std::move(request_);
    if (aborting_) {
        removeQuietly(patchFile_);
        return fail("aborted");
    }
    if (!r.success()) return fallBackToWhole("the patch download failed: " + r.error());
    const std::string got = Sha256::hex(r.fileDigest(), 16);
    if (got != toLowerAscii(patch_->hash)) return fallBackToWhole("the patch does not match its hash " + patch_->hash);
    // The transfer time waits for the worker, which ends the wait and wakes it when the result
    // is there: the bundle goes on in this frame, not after the loop slept to the next one.
    std::function<void()> wake;
    if (WebRequestSystem* web = system_ ? system_ : WebRequestSystem::of())
        wake = [hold = web->holdTransferTime(), wakeUp = web->lastingWakeUpCallback()]() mutable {
            hold.reset();
            wakeUp();
        };
    applying_ = std::make_shared<PatchApplyOperation>(patch_->basePath, patchFile_, patchOut_, std::move(wake));
}

void CacheDownload::pollPatch() {
    if (!applying_ || !applying_->isDone()) return;
    const auto applied = std::move(applying_);
    removeQuietly(patchFile_);
    if (applied->hash().empty()) return fallBackToWhole(applied->error());
    if (applied->hash() != hash_) {
        removeQuietly(patchOut_);
        return fallBackToWhole("the patched file does not match hash " + hash_ + " (got " + applied->hash() + ")");
    }
    std::error_code ec;
    fs::rename(patchOut_, path_, ec);
    if (ec) {
        removeQuietly(patchOut_);
        return fallBackToWhole("cannot store '" + path_ + "': " + ec.message());
    }
    patched_ = true;
    patch_.reset();
    if (resumesInUse_) removePartial(tempPath_);  // an older cut-off whole download is not needed
    releaseResume();
    tempPath_.clear();
    if (openBundle_) {
        std::string error;
        if (!(bundle_ = AssetBundle::loadFromFile(path_, &error))) {
            removeQuietly(path_);
            return fail(error);
        }
    }
    success_ = true;
    done_ = true;
}

bool CacheDownload::waitForWorker(double seconds) const { return !applying_ || applying_->waitForWorker(seconds); }

void CacheDownload::fallBackToWhole(const std::string& why) {
    Log::warning("DownloadCache: the patch for '" + url_ + "' is not used (" + why + "); the whole file is fetched");
    removeQuietly(patchFile_);
    removeQuietly(patchOut_);
    patch_.reset();
    begin(system_);
}

CacheDownload::~CacheDownload() {
    if (applying_) {
        applying_.reset();  // waits for its worker
        removeQuietly(patchFile_);
        removeQuietly(patchOut_);
    }
    if (request_ && !request_->isDone()) {
        request_->abort();
        if (resumesInUse_ && !keepPartial(*request_)) removePartial(tempPath_);
    }
    if (!tempPath_.empty() && !resumesInUse_) removeQuietly(tempPath_);
    releaseResume();
}

bool CacheDownload::keepPartial(const WebRequest& r) const {
    // Stopped in the middle of a good answer (cut off, dropped, aborted): what arrived is kept,
    // with the validator the server gave, for the next attempt to ask only for the rest.
    // Only when the network stopped it or its owner did; not after a write error (23: the disk
    // is full, or the answer was not the part asked for).
    const bool stopped = (r.transportCode() != 0 && r.transportCode() != 23) || r.error() == "aborted";
    if (!resumesInUse_ || (r.responseCode() != 200 && r.responseCode() != 206) || tempPath_.empty() || !stopped)
        return false;
    std::error_code ec;
    const auto size = fs::file_size(tempPath_, ec);
    if (ec || size == 0) return false;
    writePartialInfo(tempPath_, {url_, hash_, r.responseHeader("ETag").value_or(r.responseHeader("Last-Modified").value_or(""))});
    return true;
}

void CacheDownload::releaseResume() {
    if (resumesInUse_ && !tempPath_.empty()) resumesInUse_->erase(tempPath_);
    resumesInUse_.reset();
}

float CacheDownload::progress() const {
    if (done_ || applying_) return 1.0f;
    return request_ ? request_->progress() : 0.0f;
}

int64_t CacheDownload::downloadedBytes() const {
    return patchBytes_ + (request_ ? request_->downloadedBytes() : finalBytes_);
}

void CacheDownload::setOpenBundle(bool on) {
    openBundle_ = on;
    if (!on || !done_ || !success_ || bundle_) return;
    std::string error;
    if (!(bundle_ = AssetBundle::loadFromFile(path_, &error))) {
        removeQuietly(path_);
        fail(error);
    }
}

void CacheDownload::abort() {
    aborting_ = true;
    if (applying_) {
        applying_.reset();  // waits for its worker
        removeQuietly(patchFile_);
        removeQuietly(patchOut_);
        fail("aborted");
        return;
    }
    // Held here, so it outlives its own finishing.
    if (auto request = request_; request && !request->isDone()) request->abort();
}

void CacheDownload::fail(std::string error, bool keepPartial) {
    if (!tempPath_.empty()) {
        if (!resumesInUse_) removeQuietly(tempPath_);
        else if (!keepPartial) removePartial(tempPath_);
    }
    releaseResume();
    tempPath_.clear();
    error_ = std::move(error);
    success_ = false;
    done_ = true;
}

void CacheDownload::onRequestFinished(WebRequest& r) {
    responseCode_ = r.responseCode();
    finalBytes_ = r.downloadedBytes();
    const auto keep = std::move(request_);  // `r` may be its last owner
    resumedFrom_ = r.resumedFrom();
    if (!r.success()) return fail(r.error(), keepPartial(r));
    const std::string got = Sha256::hex(r.fileDigest(), 16);
    if (got != hash_) return fail("downloaded content does not match hash " + hash_ + " (got " + got + ")");
    std::error_code ec;
    fs::rename(tempPath_, path_, ec);
    if (ec) return fail("cannot store '" + path_ + "': " + ec.message());
    if (resumesInUse_) removePartial(tempPath_);  // its info file
    releaseResume();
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
