// Delta patches between two versions of a file: zstd with the old version as its dictionary
// prefix ("patch from"), so a patch holds only what changed. Made by the content build, applied
// by the download cache.
#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/Routine.h"

namespace engine {

namespace DeltaPatch {

// The patch that turns `base` into `target`; empty with `error` set when zstd refuses.
std::string make(std::string_view base, std::string_view target, std::string* error = nullptr);
// Writes what `patch` makes of the file `basePath` to `outPath` and returns the first 128 bits
// of its SHA-256 (32 hex digits); empty with `error` set when the base cannot be read, the patch
// is corrupt or not meant for it, or the output cannot be written (nothing is left at outPath).
std::string applyFile(const std::string& basePath, const std::string& patchPath, const std::string& outPath,
                      std::string* error);

}  // namespace DeltaPatch

// applyFile on a worker thread; done once the worker is.
class PatchApplyOperation : public AsyncOperation {
public:
    // `onDone`, when given, runs on the worker once the result is ready (to wake a waiting loop).
    PatchApplyOperation(std::string basePath, std::string patchPath, std::string outPath,
                        std::function<void()> onDone = {});
    ~PatchApplyOperation() override;
    bool isDone() const override;
    bool waitForWorker(double seconds) const override;
    // Once done: the result's hash (empty on failure) and why it failed.
    const std::string& hash() const { return hash_; }
    const std::string& error() const { return error_; }

private:
    struct Result {
        std::string hash, error;
    };
    mutable std::future<Result> pending_;
    std::thread worker_;
    mutable bool collected_ = false;
    mutable std::string hash_, error_;
};

}  // namespace engine
