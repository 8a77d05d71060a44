// The download cache: files (bundles) fetched by URL and stored under a 128-bit hash. A file
// counts as cached only once it was received whole, its SHA-256's first 128 bits matched the
// hash, and it was renamed into place; stored names are digests, never names from outside.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/io/WebRequest.h"

namespace engine {

class AssetBundle;
class WebRequest;
class WebRequestSystem;

class CacheDownload;

class DownloadCache {
public:
    // Creates `folder` if needed and removes temporary files a crash may have left there. A
    // network download that is cut off keeps what it received (with the URL, hash and the
    // server's validator beside it); the next fetch of the same url+hash asks for the rest.
    explicit DownloadCache(std::string folder);

    const std::string& folder() const { return folder_; }

    // Sync each stored file to disk before it is renamed into place (off by default: it costs
    // a disk flush per file, and a stored file cut short by a crash is caught when opened —
    // the archive no longer opens, the entry is dropped and fetched again).
    void setSyncWrites(bool on) { syncWrites_ = on; }

    // `hash`: 32 hex digits (upper case accepted). A malformed hash is never cached, nor is an
    // empty stored file.
    bool isCached(std::string_view url, std::string_view hash) const;
    // The stored file for url+hash, or empty when not cached.
    std::string cachedPath(std::string_view url, std::string_view hash) const;
    // The file name url+hash would be stored under (a digest; exists or not).
    std::string storedPath(std::string_view url, std::string_view hash) const;
    bool remove(std::string_view url, std::string_view hash);
    // Bytes a cut-off download of url+hash left for the next fetch to continue from (0: none).
    int64_t resumableBytes(std::string_view url, std::string_view hash) const;
    // Whether cut-off downloads are kept and resumed (on by default).
    void setResumeDownloads(bool on) { resume_ = on; }

    // The stored file's name inside the folder for url+hash (a digest; empty for a bad hash).
    static std::string storedName(std::string_view url, std::string_view hash);

    struct EvictionResult {
        int removed = 0;
        int64_t removedBytes = 0, keptBytes = 0;
        bool cancelled = false;
    };
    // Removes from `folder` every stored file, and the partial download of every entry, that
    // `keep` and `spare` (stored names) do not name; then, while the rest holds more than
    // `maxBytes` (0: no bound), the files of `spare`, in its order. What `keep` names is never
    // touched, so a crash at any point loses nothing still named. Files only, no cache object:
    // any thread. `cancel` stops it between two files; `onRemove` hears each before it goes.
    static EvictionResult evict(const std::string& folder, const std::set<std::string>& keep,
                                const std::vector<std::string>& spare, int64_t maxBytes,
                                const std::atomic<bool>* cancel = nullptr,
                                const std::function<void(const std::string&)>& onRemove = {});

    // Serves url+hash from the cache, or downloads it through `system` (default: the current
    // world's WebRequestSystem), verifies it and stores it. With `openBundle` the file must
    // also open as an AssetBundle (else the download fails and nothing is stored) and the
    // operation hands the opened bundle back. Downloads are queued requests: started in the
    // order asked, as many at once as the system's queued-transfer limit allows, so a walk queues
    // all of its downloads up front; each is written and checked while the next ones transfer.
    std::shared_ptr<CacheDownload> fetch(std::string url, std::string hash, bool openBundle = true,
                                         WebRequestSystem* system = nullptr);
    // A delta patch that makes url+hash out of a file the app already holds.
    struct Patch {
        std::string url;       // the patch file
        std::string hash;      // its own hash (32 hex digits)
        std::string basePath;  // the earlier version, on disk
    };
    // Like fetch, but downloads `patch` and applies it to its base on a worker instead; the
    // result must match `hash`. Any failure (download, patch hash, apply, result hash) logs a
    // line and falls back to downloading the whole file, once.
    std::shared_ptr<CacheDownload> fetchPatched(std::string url, std::string hash, Patch patch, bool openBundle = true,
                                                WebRequestSystem* system = nullptr);

private:
    friend class CacheDownload;
    std::shared_ptr<CacheDownload> prepare(std::string url, std::string hash, bool openBundle);
    std::string folder_;
    bool syncWrites_ = false;
    bool resume_ = true;
    // Partial files being written now: a second fetch of the same url+hash does not share one.
    std::shared_ptr<std::set<std::string>> resumesInUse_ = std::make_shared<std::set<std::string>>();
};

// One Fetch. Done on the frame its request finished (at once when served from the cache).
class PatchApplyOperation;

class CacheDownload : public AsyncOperation, public std::enable_shared_from_this<CacheDownload> {
public:
    // A patch being applied on its worker is looked at here, on the frame loop's thread.
    bool isDone() const override {
        if (applying_) const_cast<CacheDownload*>(this)->pollPatch();
        return done_;
    }
    bool waitForWorker(double seconds) const override;
    float progress() const override;

    const std::string& url() const { return url_; }
    const std::string& hash() const { return hash_; }
    bool success() const { return done_ && success_; }
    bool servedFromCache() const { return fromCache_; }
    long responseCode() const { return responseCode_; }
    const std::string& error() const { return error_; }
    // Whether the stored file was made from a delta patch.
    bool patched() const { return patched_; }
    // Bytes received so far by the download (0 when served from the cache or still waiting);
    // a resumed download counts only what it fetched itself, a patched one the patch (and the
    // whole file too when the patch failed).
    int64_t downloadedBytes() const;
    // Bytes a cut-off earlier attempt had received and this one continued from (0: none).
    int64_t resumedFrom() const { return resumedFrom_; }
    // The stored file (when successful).
    const std::string& path() const { return path_; }
    // The opened bundle (openBundle and successful), else none.
    std::shared_ptr<AssetBundle> bundle() const { return bundle_; }
    // Stops the download (or its wait for its turn); it finishes as failed, "aborted".
    void abort();
    // Whether the download has reached the network (false while it waits for its turn).
    bool transferStarted() const { return done_ || applying_ || (request_ && request_->transferStarted()); }
    // Whether the stored file is opened and handed back. Off, a download still finishes into
    // the cache, verified against its hash, but nothing is opened; switched on after it landed
    // so, the stored file is opened now (a file that does not open fails the operation).
    void setOpenBundle(bool on);
    bool opensBundle() const { return openBundle_; }

    ~CacheDownload() override;

private:
    friend class DownloadCache;
    CacheDownload() = default;
    void onRequestFinished(WebRequest& request);
    void fail(std::string error, bool keepPartial = false);
    void begin(WebRequestSystem* system);
    void releaseResume();
    bool keepPartial(const WebRequest& r) const;
    void beginPatch();
    void onPatchFinished(WebRequest& r);
    void pollPatch();
    void fallBackToWhole(const std::string& why);

    std::string folder_;
    std::string url_, hash_;
    std::string path_, tempPath_;
    bool openBundle_ = true;
    bool syncWrites_ = false;
    bool done_ = false, success_ = false, fromCache_ = false;
    long responseCode_ = 0;
    std::string error_;
    int64_t finalBytes_ = 0;
    std::shared_ptr<WebRequest> request_;
    std::shared_ptr<AssetBundle> bundle_;
    std::shared_ptr<std::set<std::string>> resumesInUse_;  // set while tempPath_ is a partial file
    int64_t resumeFrom_ = 0, resumedFrom_ = 0;
    std::string resumeValidator_;
    WebRequestSystem* system_ = nullptr;
    std::optional<DownloadCache::Patch> patch_;  // while the patch is tried
    std::string patchFile_, patchOut_;           // the downloaded patch, the file it makes
    std::shared_ptr<PatchApplyOperation> applying_;
    int64_t patchBytes_ = 0;
    bool patched_ = false;
    bool aborting_ = false;
};

}  // namespace engine
