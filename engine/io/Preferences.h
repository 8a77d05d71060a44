// Local preferences: a persistent string key-value store in one SQLite database. Changes are
// kept in memory until Save, which commits them durably in one transaction.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

class Preferences {
public:
    // Opens or creates the database at `path` (and its folder). A damaged file is
    // logged, moved aside as `path` + ".damaged-<n>" and replaced by an empty store.
    explicit Preferences(std::string path);
    ~Preferences();  // saves pending changes
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Commits every change since the last save; false (and an error in the log) on failure,
    // in which case the changes stay pending.
    bool Save();

    const std::string& path() const { return path_; }
    bool isOpen() const { return db_ != nullptr; }
    bool hasUnsavedChanges() const { return !pending_.empty() || clearAll_; }
    // Where a damaged file was moved at open, or empty.
    const std::string& damagedFileMovedTo() const { return movedAside_; }

    // The store the app opened at boot (owned by the app); none until set.
    static Preferences* Default();
    static void SetDefault(Preferences* preferences);

private:
    bool openDatabase(std::string* error);
    void closeDatabase();
    bool loadAll(std::string* error);

    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
    std::map<std::string, std::string, std::less<>> values_;
    // Pending changes by key: a value to write, or none to delete.
    std::map<std::string, std::optional<std::string>, std::less<>> pending_;
    bool clearAll_ = false;
};

}  // namespace engine
