// Asset bundles: zip archives whose entries are assets under their project paths in lower
// case, in the bundle's own order. The type of an asset comes from its path's ending as the
// asset types register them (.template.json → Template, .png → Texture, …); anything else
// (.txt, .json, .lua.txt …) is a TextAsset.
#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/io/FragmentIndex.h"

struct zip;

namespace engine {

class AssetBundleOpenOperation;

// Always made through its shared factories, so a plain reference can recover the shared owner.
class AssetBundle : public Object, public std::enable_shared_from_this<AssetBundle> {
    SLOT_CLASS(AssetBundle)
public:
    ~AssetBundle() override;

    // Opens the archive at `path`; none and `error` set on failure (a file that is not a zip
    // gives "… not an archive"). The bundle's name is the file name.
    static std::shared_ptr<AssetBundle> loadFromFile(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<AssetBundle> loadFromMemory(std::string bytes, std::string name,
                                                       std::string* error = nullptr);
    // Opens on a worker thread (file read and archive directory); completes on a later frame.
    static std::shared_ptr<AssetBundleOpenOperation> loadFromFileAsync(std::string path);

    const std::string& path() const { return path_; }
    // Asset paths, lower case, in the archive's order.
    const std::vector<std::string>& getAllAssetNames() const { return names_; }
    // Whether an asset has exactly this path (compared in lower case).
    bool contains(std::string_view assetPath) const;
    // The first asset path, in bundle order, that contains `fragment` (compared in lower
    // case), or none. Answered from an index built on the first call.
    const std::string* findPathContaining(std::string_view fragment) const;

    // Loads the asset at `assetPath` (compared in lower case) as `type` (any registered asset
    // type; none, or a base of the type its ending gives: that type). A second load returns
    // the same object. Assets it refers to resolve through ResolveAsset.
    // None when the bundle holds no such asset, it does not decode as that type, or the
    // bundle was unloaded.
    std::shared_ptr<Object> loadAsset(std::string_view assetPath, const ClassInfo* type = nullptr);
    template <class T>
    std::shared_ptr<T> loadAsset(std::string_view assetPath) {
        return std::dynamic_pointer_cast<T>(loadAsset(assetPath, &T::staticClass()));
    }
    // Loads an asset another asset of this bundle refers to: the path in this bundle, else the
    // built-in resource of that name. None and `error` naming the path when neither loads.
    std::shared_ptr<Object> resolveAsset(std::string_view assetPath, const ClassInfo* type, std::string* error);
    // Raw bytes of an entry, or none. An entry that inflates past 256 MiB, or to another size
    // than it declares, is refused: with `error` naming it and the sizes, else in the log.
    std::optional<std::string> readBytes(std::string_view assetPath, std::string* error = nullptr) const;
    // The class an asset path loads as by default.
    static const ClassInfo& defaultTypeOf(std::string_view assetPath);

    // Closes the archive. With `unloadAllLoadedObjects` every asset loaded from it is destroyed
    // (references read none); otherwise they live on with whoever holds them.
    void unload(bool unloadAllLoadedObjects);
    bool unloaded() const { return archive_ == nullptr; }

    // Drops assets of unloaded bundles that nothing else holds, and those only such assets
    // held (a sprite's texture), in one call.
    static void releaseUnusedAssets();
    // A holder of assets outside the engine whose dropped handles are let go of only when it
    // collects (a script heap): it runs before collectAndReleaseUnusedAssets sweeps. Called
    // on the frame loop's thread. Returns an id for removeCollector.
    static int addCollector(std::function<void()> collect);
    static void removeCollector(int id);
    // Every collector runs, then releaseUnusedAssets.
    static void collectAndReleaseUnusedAssets();
    // Assets of unloaded bundles still alive (diagnostics: what leaving a bundle kept; right
    // after a release, those something still holds).
    static size_t unloadedAssetsAlive();
    // Bundles opened and not yet unloaded in this process (diagnostics).
    static size_t openCount();

private:
    AssetBundle() = default;
    // An archive read in place from a mapping of its file (each entry read is then a copy, not
    // a seek and a read), or none with `error` set.
    struct Opened {
        zip* archive = nullptr;
        std::shared_ptr<const void> backing;  // the bytes the archive reads; kept while it is open
        void* mapped = nullptr;                // the file mapping among them, if any
        size_t mappedSize = 0;
        std::string error;
    };
    static Opened openFile(const std::string& path);
    static std::shared_ptr<AssetBundle> fromArchive(zip* archive, std::string path,
                                                    std::shared_ptr<const void> backing, void* mapped = nullptr,
                                                    size_t mappedSize = 0);
    // Pages of the mapping read for entries leave the process's resident set once this many
    // bytes were read (they stay in the page cache): reading every entry of large bundles
    // must not grow the memory the process holds.
    static constexpr size_t kMappedBytesKept = size_t(64) << 10;
    void noteMappedRead(size_t bytes) const;
    friend class AssetBundleOpenOperation;

    zip* archive_ = nullptr;
    std::string path_;
    std::shared_ptr<const void> memory_;  // the bytes the archive reads: a file mapping or a string
    void* mapped_ = nullptr;
    size_t mappedSize_ = 0;
    mutable size_t mappedRead_ = 0;  // bytes of the mapping read since its pages were last let go
    std::vector<std::string> names_;
    mutable std::unique_ptr<FragmentIndex> fragments_;  // over names_, made when first asked
    struct Entry {
        int64_t zipIndex = 0;
        bool loading = false;  // a reference back to an asset still loading is a cycle
        std::vector<std::pair<const ClassInfo*, std::shared_ptr<Object>>> loaded;  // one per type asked
    };
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Lower-case path → entry; looked up by string_view so lower-case keys cost no copy.
    std::unordered_map<std::string, Entry, PathHash, std::equal_to<>> index_;
    const Entry* find(std::string_view assetPath) const;
    std::shared_ptr<Object> load(std::string_view assetPath, const ClassInfo* type, std::string* error);
    Entry* find(std::string_view assetPath) { return const_cast<Entry*>(std::as_const(*this).find(assetPath)); }
};

// The asynchronous open. isDone() turns true on a frame after the one it started in, once the
// worker finished; bundle() is then the opened bundle or none with error() set.
class AssetBundleOpenOperation : public AsyncOperation {
public:
    explicit AssetBundleOpenOperation(std::string path);
    ~AssetBundleOpenOperation() override;
    bool isDone() const override;
    const std::string& path() const { return path_; }
    std::shared_ptr<AssetBundle> bundle() const { return isDone() ? bundle_ : nullptr; }
    const std::string& error() const { return error_; }
    // Blocks until the worker finished (up to `seconds`); isDone() still waits for a later frame.
    bool waitForWorker(double seconds) const override;

private:
    void collect() const;
    std::string path_;
    int64_t startFrame_ = 0;
    mutable std::future<AssetBundle::Opened> pending_;
    mutable bool collected_ = false;
    mutable std::shared_ptr<AssetBundle> bundle_;
    mutable std::string error_;
};

}  // namespace engine
