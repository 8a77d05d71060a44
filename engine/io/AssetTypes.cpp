// The asset type table; each type adds itself from its own source file.
#include "engine/io/AssetTypes.h"

#include <algorithm>
#include <mutex>

#include "engine/io/TextAsset.h"

namespace engine {

namespace {

// `loader` may be an empty function; hasLoader and load treat that the same as a type that is not
// registered.
struct TypeEntry {
    const ClassInfo* type;
    std::vector<std::string> endings;
    AssetLoader loader;
};

// Holds at most one entry per class. `find` and `put` do not lock: the caller holds `mutex`, and a
// pointer from `find` is good only until then, since a later `put` may move the entries.
struct Table {
    std::mutex mutex;
    std::vector<TypeEntry> types;

    TypeEntry* find(const ClassInfo& type) {
        for (auto& t : types)
            if (t.type == &type) return &t;
        return nullptr;
    }
    void put(const ClassInfo& type, std::vector<std::string> endings, AssetLoader loader) {
        // Lowered once when stored, so iendsWith has to lower only the path it tests.
        for (auto& e : endings) std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
        if (TypeEntry* t = find(type)) {
            t->endings = std::move(endings);
            t->loader = std::move(loader);
        } else {
            types.push_back({&type, std::move(endings), std::move(loader)});
        }
    }
};

// Every type, the built-in ones included, registers itself from its own source file.
Table& table() {
    // Made on first use, so registrations from static objects work in whatever order their source
    // files are initialized. It is not deleted, so it can still be used while the program exits.
    static Table* t = new Table;
    return *t;
}

bool iendsWith(std::string_view s, std::string_view end) {
    if (s.size() < end.size()) return false;
    auto tail = s.substr(s.size() - end.size());
    return std::equal(tail.begin(), tail.end(), end.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

void AssetTypes::add(const ClassInfo& type, std::vector<std::string> endings, AssetLoader loader) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.put(type, std::move(endings), std::move(loader));
}

// For "ui/icon.sprite.json" with ".json" (5 characters) and ".sprite.json" (12) registered, the
// longer one wins in either order. On equal lengths the type registered first stays, and an empty
// ending matches nothing.
const ClassInfo& AssetTypes::typeOfPath(std::string_view path) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const ClassInfo* best = &TextAsset::staticClass();
    size_t bestLength = 0;
    for (auto& entry : t.types)
        for (auto& e : entry.endings)
            if (e.size() > bestLength && iendsWith(path, e)) {
                best = entry.type;
                bestLength = e.size();
            }
    return *best;
}

// Returns a copy, because a later add may replace the endings once the lock is released.
std::vector<std::string> AssetTypes::endingsOf(const ClassInfo& type) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    TypeEntry* e = t.find(type);
    return e ? e->endings : std::vector<std::string>{};
}

bool AssetTypes::hasLoader(const ClassInfo& type) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    TypeEntry* e = t.find(type);
    return e && e->loader;
}

std::shared_ptr<Object> AssetTypes::load(const ClassInfo& type, AssetSource& source, std::string* error) {
    // The loader is copied out under the lock and run after it is released. A loader may resolve
    // references, which leads back to typeOfPath and load; with the mutex still held that would
    // deadlock.
    AssetLoader loader;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        if (TypeEntry* e = t.find(type)) loader = e->loader;
    }
    if (!loader) {
        if (error) *error = "no loader for type '" + type.fullName() + "'";
        return nullptr;
    }
    std::string reason;
    auto made = loader(source, &reason);
    if (!made) {
        if (error) *error = reason.empty() ? "it does not load as " + type.fullName() : reason;
        return nullptr;
    }
    const ClassInfo* got = made->classInfo();
    // A subclass of the requested type passes; an unrelated class is refused, even though the
    // loader reported success.
    if (!got || !got->isA(&type)) {
        if (error) *error = "its loader made a " + std::string(made->typeName()) + ", not a " + type.fullName();
        return nullptr;
    }
    return made;
}

}  // namespace engine
