// zstd "patch from": the base is referenced as the frame's prefix, with a window covering it
// and long-distance matching, so moved and unchanged stretches cost next to nothing.
#include "engine/io/DeltaPatch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/io/Sha256.h"

namespace engine {

namespace {

// Enough window for the base and the target together; zstd's own bound above it.
int windowLogFor(size_t bytes) {
    // The smallest power of two that holds `bytes`, from 10 up to 31: 3000 gives 12, since 2048 is
    // too small and 4096 is enough.
    int log = 10;
    while (log < 31 && (size_t(1) << log) < bytes) ++log;
    return log;
}
// make never asks for a larger window and applyFile accepts up to this one, so the two must change
// together.
constexpr int kMaxWindowLog = 31;  // 2 GiB: any bundle the host would download

// A read-only mapping of a whole file (empty files map to nothing).
struct Mapped {
    void* data = nullptr;
    size_t size = 0;
    // Tells an empty file (null data, ok true) from one that could not be mapped.
    bool ok = false;
    explicit Mapped(const std::string& path, std::string* error) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            if (error) *error = "cannot read '" + path + "': " + std::strerror(errno);
            if (fd >= 0) ::close(fd);
            return;
        }
        size = static_cast<size_t>(st.st_size);
        // mmap refuses a length of zero, so an empty file skips it.
        if (size > 0) {
            data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (data == MAP_FAILED) {
                // MAP_FAILED is not null, and the destructor would try to unmap it.
                data = nullptr;
                if (error) *error = "cannot map '" + path + "': " + std::strerror(errno);
                ::close(fd);
                return;
            }
        }
        ::close(fd);
        // The mapping outlives its closed descriptor; the destructor ends it.
        ok = true;
    }
    ~Mapped() {
        if (data) ::munmap(data, size);
    }
    // A copy would unmap the same memory twice.
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;
};

}  // namespace

std::string DeltaPatch::make(std::string_view base, std::string_view target, std::string* error) {
    ZSTD_CCtx* c = ZSTD_createCCtx();
    auto fail = [&](const char* what, size_t code) {
        if (error) *error = std::string(what) + ": " + ZSTD_getErrorName(code);
        ZSTD_freeCCtx(c);
        return std::string();
    };
    // r carries the first error down the chain: once a step fails, the later ones are skipped and
    // one check reports it.
    size_t r = ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, 19);
    if (!ZSTD_isError(r)) r = ZSTD_CCtx_setParameter(c, ZSTD_c_enableLongDistanceMatching, 1);
    if (!ZSTD_isError(r)) r = ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);  // corruption caught while applying
    // Two files of 3,000,000 bytes need 6,000,000 together, so the log is 23 (8,388,608 bytes).
    if (!ZSTD_isError(r))
        r = ZSTD_CCtx_setParameter(c, ZSTD_c_windowLog, std::min(kMaxWindowLog, windowLogFor(base.size() + target.size())));
    // zstd keeps a reference, not a copy, and uses it for the next frame only, so `base` must stay
    // alive until ZSTD_compress2 returns.
    if (!ZSTD_isError(r)) r = ZSTD_CCtx_refPrefix(c, base.data(), base.size());
    if (ZSTD_isError(r)) return fail("cannot set up the patch", r);
    // With this much room the single compress call cannot run out of output space.
    std::string out(ZSTD_compressBound(target.size()), '\0');
    const size_t n = ZSTD_compress2(c, out.data(), out.size(), target.data(), target.size());
    if (ZSTD_isError(n)) return fail("cannot make the patch", n);
    ZSTD_freeCCtx(c);
    out.resize(n);
    return out;
}

std::string DeltaPatch::applyFile(const std::string& basePath, const std::string& patchPath, const std::string& outPath,
                                  std::string* error) {
    std::string why;
    // Every failure deletes outPath, even one before the output is opened, so an older file there
    // does not survive either.
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        std::remove(outPath.c_str());
        return std::string();
    };
    Mapped base(basePath, &why);
    if (!base.ok) return fail("the base: " + why);
    Mapped patch(patchPath, &why);
    if (!patch.ok) return fail("the patch: " + why);
    std::FILE* out = std::fopen(outPath.c_str(), "wb");
    if (!out) return fail("cannot write '" + outPath + "': " + std::strerror(errno));

    ZSTD_DCtx* d = ZSTD_createDCtx();
    // zstd's default limit is 27 (128 MiB); patches made with a larger window would be refused
    // without this.
    size_t r = ZSTD_DCtx_setParameter(d, ZSTD_d_windowLogMax, kMaxWindowLog);
    // Must come before the first decompress call, with the same bytes that make was given as base.
    if (!ZSTD_isError(r)) r = ZSTD_DCtx_refPrefix(d, base.data, base.size);
    Sha256 hash;
    std::vector<char> buffer(ZSTD_DStreamOutSize());
    ZSTD_inBuffer in{patch.data, patch.size, 0};
    // Starting at 1 makes an empty patch file, which skips the first loop, end as cut off rather
    // than as a success.
    size_t left = 1;  // non-zero until a frame ends
    while (!ZSTD_isError(r) && in.pos < in.size) {
        ZSTD_outBuffer o{buffer.data(), buffer.size(), 0};
        // Zero means the frame is complete and fully flushed; otherwise the value is an error or a
        // size hint.
        left = r = ZSTD_decompressStream(d, &o, &in);
        if (ZSTD_isError(r)) break;
        if (o.pos && std::fwrite(buffer.data(), 1, o.pos, out) != o.pos) {
            why = "cannot write '" + outPath + "': " + std::strerror(errno);
            break;
        }
        hash.update(buffer.data(), o.pos);
        // A patch is exactly one frame. A further one would be decoded without the base, since the
        // prefix serves a single frame.
        if (left == 0 && in.pos < in.size) {
            why = "the patch goes on after its frame";
            break;
        }
    }
    // Output may still wait in zstd's buffers after the input ran out.
    while (why.empty() && !ZSTD_isError(r) && left != 0) {
        ZSTD_outBuffer o{buffer.data(), buffer.size(), 0};
        left = r = ZSTD_decompressStream(d, &o, &in);
        if (ZSTD_isError(r)) break;
        // No input left, no output made and the frame still open: the patch was cut short, and
        // waiting longer would bring nothing.
        if (o.pos == 0) {
            why = "the patch ends in the middle";
            break;
        }
        if (std::fwrite(buffer.data(), 1, o.pos, out) != o.pos) why = "cannot write '" + outPath + "'";
        hash.update(buffer.data(), o.pos);
    }
    ZSTD_freeDCtx(d);
    // fclose writes out what stdio still buffers, so a full disk may show only here.
    const bool closed = std::fclose(out) == 0;
    if (ZSTD_isError(r)) return fail(std::string("the patch does not apply: ") + ZSTD_getErrorName(r));
    if (!why.empty()) return fail(why);
    if (!closed) return fail("cannot write '" + outPath + "'");
    return Sha256::hex(hash.finish(), 16);
}

PatchApplyOperation::PatchApplyOperation(std::string basePath, std::string patchPath, std::string outPath,
                                         std::function<void()> onDone) {
    std::promise<Result> result;
    pending_ = result.get_future();
    // std::thread accepts a callable that can only be moved, which lets the lambda own the
    // promise; set_value needs it mutable.
    worker_ = std::thread([b = std::move(basePath), p = std::move(patchPath), o = std::move(outPath),
                           onDone = std::move(onDone), result = std::move(result)]() mutable {
        Result r;
        r.hash = DeltaPatch::applyFile(b, p, o, &r.error);
        result.set_value(std::move(r));
        if (onDone) onDone();  // after the result is there, so the woken side finds it
    });
}

PatchApplyOperation::~PatchApplyOperation() {
    // Blocks until the patch is applied and onDone has returned. Destroying a thread still
    // joinable would end the program.
    if (worker_.joinable()) worker_.join();
}

// Polling is what fetches the result: hash() and error() stay empty until this has returned true.
// get() works only once, so collected_ remembers it. Nothing here is locked, so poll from one
// thread.
bool PatchApplyOperation::isDone() const {
    if (collected_) return true;
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    auto r = pending_.get();
    hash_ = std::move(r.hash);
    error_ = std::move(r.error);
    collected_ = true;
    return true;
}

bool PatchApplyOperation::waitForWorker(double seconds) const {
    // collected_ is checked first because a future must not be waited on after get(). True here
    // does not collect the result; isDone() still has to be called.
    return collected_ || pending_.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
}

}  // namespace engine
