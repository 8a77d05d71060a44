// Bundles over libzip: the archive stays open while the bundle is loaded and entries are read
// on demand; loaded assets are kept per path and type so a second load returns the same object.
#include "engine/io/AssetBundle.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <mutex>

#include "engine/core/AsciiText.h"
#include "engine/core/Log.h"
#include "engine/io/AssetTypes.h"
#include "engine/io/BuiltinResources.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Raised in fromArchive and lowered in unload or the destructor, both of which check archive_
// first, so a bundle that was unloaded and then destroyed is counted down once.
std::atomic<size_t> openBundles{0};

// Gives -1 when there is no current world; AssetBundleOpenOperation takes a negative start frame
// to mean there are no frames to wait for.
int64_t currentFrame() {
    World* w = World::current();
    return w ? w->time().frameCount : -1;
}
// Assets of bundles unloaded without destroying them; dropped by releaseUnusedAssets once
// nothing else holds them.
std::vector<std::shared_ptr<Object>>& orphans() {
    // This list owns its assets, so each one here has a use count of at least 1.
    // releaseUnusedAssets reads a count of exactly 1 as "held by this list alone".
    static std::vector<std::shared_ptr<Object>> v;
    return v;
}
// Ids start at 1 and go up with each add, so an id that was removed is not handed out again for
// another collector.
struct Collectors {
    std::mutex lock;
    int nextId = 1;
    std::map<int, std::function<void()>> byId;
};
Collectors& collectors() {
    static Collectors c;
    return c;
}

// The text from zip_error_strerror belongs to the zip_error_t, so it is copied into a string
// before zip_error_fini frees it.
std::string zipErrorText(int code) {
    if (code == ZIP_ER_NOZIP) return "not an archive";
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

// What one entry may inflate to, whatever its header says: a bundle is outside input.
constexpr zip_uint64_t maxEntryBytes = zip_uint64_t(256) << 20;
// Size of the stack buffer that readBytes inflates through, and also the most it reserves up front
// on the word of the header.
constexpr size_t readChunk = 64 * 1024;
}  // namespace

const ClassInfo& AssetBundle::staticClass() {
    static const ClassInfo& c = ClassBuilder<AssetBundle>("AssetBundle").done();
    return c;
}
SLOT_REGISTER(AssetBundle);

// The archive is discarded in the body, before the members go: memory_ holds the bytes the archive
// reads from and must outlive it.
AssetBundle::~AssetBundle() {
    if (archive_) {
        zip_discard(archive_);
        --openBundles;
    }
}

size_t AssetBundle::openCount() { return openBundles.load(); }

// Takes ownership of the open archive and of the bytes behind it, then lists the entries once.
// Both the file and the memory factories end here, and so does the asynchronous open once its
// worker is done.
std::shared_ptr<AssetBundle> AssetBundle::fromArchive(zip* archive, std::string path,
                                                     std::shared_ptr<const void> backing, void* mapped,
                                                     size_t mappedSize) {
    auto b = std::shared_ptr<AssetBundle>(new AssetBundle());
    b->archive_ = archive;
    ++openBundles;
    b->path_ = std::move(path);
    b->memory_ = std::move(backing);
    b->mapped_ = mapped;
    b->mappedSize_ = mappedSize;
    // Passing the full threshold makes noteMappedRead drop the pages at once instead of just
    // adding to its count. Without a mapping the call does nothing.
    b->noteMappedRead(kMappedBytesKept);  // the central directory was read
    b->setName(std::filesystem::path(b->path_).filename().string());
    const zip_int64_t n = zip_get_num_entries(archive, 0);
    // The entry count is signed and can be negative on error; it is clamped to 0 so the cast does
    // not turn it into a huge reservation.
    b->names_.reserve(static_cast<size_t>(std::max<zip_int64_t>(n, 0)));
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw || !*raw || std::string_view(raw).ends_with('/')) continue;  // folders are not assets
        std::string name = toLowerAscii(raw);
        // Two entries whose names differ only in case share one key, and the first in the archive
        // wins: with "UI/A.png" before "ui/a.png", the second gets neither an index entry nor a
        // name. The key is copied from `name`, which is why the string can still be moved into
        // names_ afterwards.
        if (b->index_.try_emplace(name, Entry{i, false, {}}).second) b->names_.push_back(std::move(name));
    }
    return b;
}

// Touches no bundle and no engine object, only the returned Opened, so AssetBundleOpenOperation
// can run it on a worker thread. Whoever receives the result owns the archive and must either pass
// it to fromArchive or discard it.
AssetBundle::Opened AssetBundle::openFile(const std::string& path) {
    Opened out;
    void* bytes = MAP_FAILED;
    size_t size = 0;
    // An empty file is not mapped, since mmap refuses a length of 0; it goes to the zip_open path
    // below along with missing files and folders.
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        struct stat st{};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            size = static_cast<size_t>(st.st_size);
            bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        }
        ::close(fd);  // the mapping holds the file
    }
    if (bytes == MAP_FAILED) {
        // Nothing to map (missing, empty, not a file): the library's own open says why.
        int code = 0;
        // When this open succeeds after all, the archive is returned with no backing and no
        // mapping, and noteMappedRead then has nothing to drop.
        out.archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
        if (!out.archive) out.error = "AssetBundle: cannot open '" + path + "': " + zipErrorText(code);
        return out;
    }
    // The deleter unmaps with the size captured here, so the mapping lasts exactly as long as the
    // last shared owner of the backing.
    out.backing = std::shared_ptr<const void>(bytes, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes, size, 0, &err);
    out.archive = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    out.mapped = bytes;
    out.mappedSize = size;
    if (!out.archive) {
        // A successful zip_open_from_source takes over the source, while a failed one leaves it
        // with the caller. It is freed before backing.reset() unmaps the bytes it points to.
        if (src) zip_source_free(src);
        out.backing.reset();
        out.error = "AssetBundle: cannot open '" + path + "': " + zipErrorText(zip_error_code_zip(&err));
    }
    zip_error_fini(&err);
    return out;
}

// Adds up the bytes read from the mapping and lets the pages go once the sum reaches
// kMappedBytesKept, 65536 bytes. Reads of 40 KiB and then 30 KiB make 70 KiB: the second one drops
// the pages and the count starts again from 0. Later reads fault the pages in from the file again.
void AssetBundle::noteMappedRead(size_t bytes) const {
    if (!mapped_) return;
    mappedRead_ += bytes;
    if (mappedRead_ < kMappedBytesKept) return;
    mappedRead_ = 0;
    ::madvise(mapped_, mappedSize_, MADV_DONTNEED);  // a read-only file mapping: nothing is lost
}

std::shared_ptr<AssetBundle> AssetBundle::loadFromFile(const std::string& path, std::string* error) {
    Opened o = openFile(path);
    if (!o.archive) {
        if (error) *error = std::move(o.error);
        return nullptr;
    }
    return fromArchive(o.archive, path, std::move(o.backing), o.mapped, o.mappedSize);
}

std::shared_ptr<AssetBundle> AssetBundle::loadFromMemory(std::string bytes, std::string name, std::string* error) {
    // The archive reads from the bytes in place, so they move to their final home first.
    auto holder = std::make_shared<const std::string>(std::move(bytes));
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(holder->data(), holder->size(), 0, &err);
    zip* z = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    if (!z) {
        // The message is built before zip_error_fini, because it still reads the code out of
        // `err`.
        if (error) *error = "AssetBundle: cannot open '" + name + "': " + zipErrorText(zip_error_code_zip(&err));
        if (src) zip_source_free(src);
        zip_error_fini(&err);
        return nullptr;
    }
    zip_error_fini(&err);
    // No mapping is passed, so mapped_ stays null; the string itself lives on in memory_ until
    // unload or destruction.
    return fromArchive(z, std::move(name), std::move(holder));
}

std::shared_ptr<AssetBundleOpenOperation> AssetBundle::loadFromFileAsync(std::string path) {
    return std::make_shared<AssetBundleOpenOperation>(std::move(path));
}

// A path without the letters A to Z is looked up as it stands, with no allocation; others are
// lowered into a temporary string first. Bytes outside ASCII are not changed either way, so they
// must match exactly.
const AssetBundle::Entry* AssetBundle::find(std::string_view assetPath) const {
    const bool isLower = std::none_of(assetPath.begin(), assetPath.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    auto it = isLower ? index_.find(assetPath) : index_.find(toLowerAscii(assetPath));
    return it == index_.end() ? nullptr : &it->second;
}

bool AssetBundle::contains(std::string_view assetPath) const { return find(assetPath) != nullptr; }

const std::string* AssetBundle::findPathContaining(std::string_view fragment) const {
    // Built from names_, which fromArchive has filled by then and which does not change
    // afterwards. That also keeps the returned pointer into names_ valid for the life of the
    // bundle.
    if (!fragments_) fragments_ = std::make_unique<FragmentIndex>(names_);
    const bool isLower = std::none_of(fragment.begin(), fragment.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    const auto at = isLower ? fragments_->firstContaining(fragment) : fragments_->firstContaining(toLowerAscii(fragment));
    return at ? &names_[*at] : nullptr;
}

const ClassInfo& AssetBundle::defaultTypeOf(std::string_view assetPath) { return AssetTypes::typeOfPath(assetPath); }

// Checks the declared size, inflates in chunks against the same limit, then compares the two
// sizes. An unloaded bundle or an unknown path gives none without an error; the other failures go
// through `fail`, which writes to `error` if given and to the log if not.
std::optional<std::string> AssetBundle::readBytes(std::string_view assetPath, std::string* error) const {
    if (!archive_) return std::nullopt;
    const Entry* e = find(assetPath);
    if (!e) return std::nullopt;
    const auto i = static_cast<zip_uint64_t>(e->zipIndex);
    const std::string shown = toLowerAscii(assetPath);
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        const std::string text = "entry '" + shown + "' of '" + name() + "' " + why;
        if (error) *error = text;
        else Log::error("AssetBundle: " + text);
        return std::nullopt;
    };
    zip_stat_t st;
    if (zip_stat_index(archive_, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return fail("cannot be read");
    if (st.size > maxEntryBytes)
        return fail("declares " + std::to_string(st.size) + " bytes, more than the " +
                    std::to_string(maxEntryBytes) + " an entry may inflate to");
    zip_file_t* f = zip_fopen_index(archive_, i, 0);
    if (!f) return fail(std::string("cannot be opened: ") + zip_strerror(archive_));
    // The declared size is only the archive's word: storage grows with what really inflates,
    // and reading stops past the limit.
    std::string out;
    // An entry that declares 200 MiB but holds 1 KiB costs only a 64 KiB reservation; an entry
    // that declares 500 bytes reserves 500.
    out.reserve(static_cast<size_t>(std::min<zip_uint64_t>(st.size, readChunk)));
    char chunk[readChunk];
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(f, chunk, sizeof chunk);
        if (got < 0) {
            zip_fclose(f);
            return fail("is damaged");
        }
        if (got == 0) break;
        total += static_cast<zip_uint64_t>(got);
        // Checked before the append, so `out` does not grow past the limit even when the declared
        // size was small enough to pass the first check.
        if (total > maxEntryBytes) {
            zip_fclose(f);
            return fail("inflates past the " + std::to_string(maxEntryBytes) + " bytes an entry may inflate to");
        }
        out.append(chunk, static_cast<size_t>(got));
    }
    zip_fclose(f);
    // Counts the compressed size when it is known, because that is how much of the mapping was
    // read; the inflated size is the fallback.
    noteMappedRead(static_cast<size_t>((st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : total));
    // Catches entries that end early or run long but stay under the limit: one that declares 10
    // bytes and inflates to 20 is refused here.
    if (total != st.size)
        return fail("is damaged: it declares " + std::to_string(st.size) + " bytes and inflates to " +
                    std::to_string(total));
    return out;
}

// A missing path and an unloaded bundle leave `error` empty and return none quietly; an entry that
// exists but fails to read or decode is logged.
std::shared_ptr<Object> AssetBundle::loadAsset(std::string_view assetPath, const ClassInfo* type) {
    std::string error;
    auto asset = load(assetPath, type, &error);
    if (!asset && !error.empty()) Log::error("AssetBundle: " + error);
    return asset;
}

namespace {
// References inside an asset of this bundle resolve in the bundle, then among the built-ins.
struct BundleResolver final : AssetResolver {
    AssetBundle* bundle;
    explicit BundleResolver(AssetBundle* b) : bundle(b) {}
    std::shared_ptr<Object> resolveAsset(std::string_view path, const ClassInfo* kind, std::string* error) override {
        return bundle->resolveAsset(path, kind, error);
    }
};
}  // namespace

// A path found in this bundle is decided here: if its load fails, that failure is the answer and
// no built-in of the same name is tried. Once the bundle is unloaded, only the built-ins are left.
std::shared_ptr<Object> AssetBundle::resolveAsset(std::string_view assetPath, const ClassInfo* type,
                                                  std::string* error) {
    if (archive_ && find(assetPath)) return load(assetPath, type, error);
    std::string builtinError;
    if (auto asset = BuiltinResources::loadAsset(assetPath, type, &builtinError)) return asset;
    if (error)
        *error = !builtinError.empty() ? builtinError
                                       : "'" + std::string(assetPath) + "' is neither in bundle '" + name() +
                                             "' nor a built-in resource";
    return nullptr;
}

// The shared path behind loadAsset and resolveAsset: settle the type, return the object kept for
// it, or read the bytes and run the type's loader. The entry keeps a strong reference to the
// result, so a loaded asset stays alive until the bundle is unloaded or destroyed.
std::shared_ptr<Object> AssetBundle::load(std::string_view assetPath, const ClassInfo* type, std::string* error) {
    if (!archive_) return nullptr;
    Entry* e = find(assetPath);
    if (!e) return nullptr;
    // Asking for a base of the natural type (say, any object) gives the natural type.
    const ClassInfo& natural = defaultTypeOf(assetPath);
    // Using the natural type as the key means that asking for a base class and asking for the type
    // itself share one loaded object instead of making two.
    if (!type || natural.isA(type)) type = &natural;
    for (auto it = e->loaded.begin(); it != e->loaded.end(); ++it)
        if (it->first == type) {
            // An asset destroyed elsewhere is still held by this list. It is dropped so that the
            // load runs again, and the loop must end there because the erase invalidates the
            // iterator.
            if (!it->second->destroyed()) return it->second;
            e->loaded.erase(it);
            break;
        }
    const std::string key = toLowerAscii(assetPath);
    // The flag is per entry, not per type. If a refers to b and b refers to a, loading a sets its
    // flag, the resolver loads b, and b's request for a ends here instead of recursing without
    // end. An asset that has already finished loading was returned above.
    if (e->loading) {
        if (error) *error = "'" + key + "' of '" + name() + "' refers back to itself through its references";
        return nullptr;
    }
    auto bytes = readBytes(assetPath, error);
    if (!bytes) return nullptr;
    BundleResolver resolver(this);
    AssetSource source{key, std::move(*bytes), &resolver};
    std::string reason;
    // Nested loads of referenced entries never add or remove entries, so `e` stays valid.
    e->loading = true;
    std::shared_ptr<Object> asset = AssetTypes::load(*type, source, &reason);
    e->loading = false;
    if (!asset) {
        if (error) *error = "'" + key + "' of '" + name() + "' does not load as " + type->fullName() + ": " + reason;
        return nullptr;
    }
    e->loaded.emplace_back(type, asset);
    return asset;
}

// Assets loaded from the bundle are either destroyed or moved to orphans(), which keeps them until
// releaseUnusedAssets finds nothing else holding them. The names and the index stay; load and
// readBytes test archive_ and return none. A second call finds empty lists and a null archive and
// changes nothing.
void AssetBundle::unload(bool unloadAllLoadedObjects) {
    for (auto& [path, entry] : index_) {
        for (auto& [type, asset] : entry.loaded) {
            if (unloadAllLoadedObjects) Object::destroyImmediate(asset.get());
            else orphans().push_back(asset);
        }
        entry.loaded.clear();
    }
    if (archive_) {
        zip_discard(archive_);
        archive_ = nullptr;
        --openBundles;
    }
    // Released only after zip_discard, since the open archive reads these bytes in place.
    memory_.reset();
    mapped_ = nullptr;
}

void AssetBundle::releaseUnusedAssets() {
    // Dropping one asset can leave another held only here: sweep until a pass frees nothing.
    auto unused = [](const std::shared_ptr<Object>& o) { return o.use_count() == 1 || o->destroyed(); };
    // With a texture listed before the sprite that holds it, the first pass sees a count of 2 on
    // the texture and frees only the sprite, the second frees the texture, and the third frees
    // nothing and ends the loop.
    while (std::erase_if(orphans(), unused) > 0) {
    }
}

int AssetBundle::addCollector(std::function<void()> collect) {
    Collectors& c = collectors();
    std::lock_guard lock(c.lock);
    const int id = c.nextId++;
    c.byId.emplace(id, std::move(collect));
    return id;
}

void AssetBundle::removeCollector(int id) {
    Collectors& c = collectors();
    std::lock_guard lock(c.lock);
    c.byId.erase(id);
}

void AssetBundle::collectAndReleaseUnusedAssets() {
    // A copy: a collector may add or remove collectors (a finalizer closing an environment).
    std::vector<std::function<void()>> run;
    {
        Collectors& c = collectors();
        std::lock_guard lock(c.lock);
        for (const auto& [id, f] : c.byId) run.push_back(f);
    }
    // Run with the lock released: addCollector and removeCollector take the same mutex, so a
    // collector calling either under the lock would block itself.
    for (const auto& f : run) f();
    releaseUnusedAssets();
}

size_t AssetBundle::unloadedAssetsAlive() {
    return size_t(std::count_if(orphans().begin(), orphans().end(),
                                [](const std::shared_ptr<Object>& o) { return !o->destroyed(); }));
}

// ---- asynchronous open ----

AssetBundleOpenOperation::AssetBundleOpenOperation(std::string path) : path_(std::move(path)) {
    startFrame_ = currentFrame();
    // The worker gets its own copy of the path and does not touch this object. std::launch::async
    // rules out a deferred task, which would run only when the future is asked for.
    pending_ = std::async(std::launch::async, [p = path_] { return AssetBundle::openFile(p); });
}

// An open whose result was not collected still owns an archive. get() blocks until the worker
// ends, and the archive is discarded while `o` still holds its bytes.
AssetBundleOpenOperation::~AssetBundleOpenOperation() {
    if (!collected_ && pending_.valid()) {
        auto o = pending_.get();
        if (o.archive) zip_discard(o.archive);
    }
}

// Runs once, from isDone, because get() empties the future. The bundle is therefore made on the
// thread that polls, not on the worker.
void AssetBundleOpenOperation::collect() const {
    auto o = pending_.get();
    collected_ = true;
    if (o.archive) bundle_ = AssetBundle::fromArchive(o.archive, path_, std::move(o.backing), o.mapped, o.mappedSize);
    else error_ = std::move(o.error);
}

bool AssetBundleOpenOperation::waitForWorker(double seconds) const {
    // After collect the future is no longer valid and must not be waited on, so the flag is tested
    // first here and in isDone.
    if (collected_) return true;
    return pending_.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
}

bool AssetBundleOpenOperation::isDone() const {
    if (collected_) return true;
    // Never done in the frame it started in, so waiting on it always spans a frame.
    if (startFrame_ >= 0 && currentFrame() == startFrame_) return false;
    // A zero wait only polls, so a frame loop can call this each frame without blocking.
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    collect();
    return true;
}

}  // namespace engine
