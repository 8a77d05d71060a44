// Local preferences: a persistent string key-value store in one SQLite database. Changes are
// kept in memory until save(), which commits them durably in one transaction.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

class Preferences {
public:
    // Opens or creates the database at `path` (and its folder). A file that opens but fails
    // its integrity check is damaged: logged, moved aside as `path` + ".damaged-<n>" and
    // replaced by an empty store. Any other failure (no permission, a folder in the way, a
    // lock) leaves the file where it is: the store is not open and `openError()` says why.
    explicit Preferences(std::string path);
    ~Preferences();  // saves pending changes
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    bool hasKey(std::string_view key) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    void setString(std::string_view key, std::string_view value);
    // Numbers are stored as their decimal text (floats in the shortest form that reads back
    // the same); a value that is not such a number reads as the default.
    int64_t getInt(std::string_view key, int64_t defaultValue = 0) const;
    void setInt(std::string_view key, int64_t value);
    double getFloat(std::string_view key, double defaultValue = 0) const;
    void setFloat(std::string_view key, double value);
    void deleteKey(std::string_view key);
    void deleteAll();
    // Commits every change since the last save; false (and an error in the log) on failure,
    // in which case the changes stay pending.
    bool save();

    const std::string& path() const { return path_; }
    bool isOpen() const { return db_ != nullptr; }
    bool hasUnsavedChanges() const { return !pending_.empty() || clearAll_; }
    // Why the store is not open (empty when it is).
    const std::string& openError() const { return openError_; }
    // Where a damaged file was moved at open, or empty.
    const std::string& damagedFileMovedTo() const { return movedAside_; }

    // The store the app opened at boot (owned by the app); none until set.
    static Preferences* current();
    static void setCurrent(Preferences* preferences);

private:
    // How an open failed: damage is the one failure that allows starting over.
    enum class OpenResult { Opened, Damaged, Failed };
    OpenResult openAndLoad(std::string& error);
    OpenResult openDatabase(std::string& error);
    void closeDatabase();
    int loadAll();  // an SQLite result code, SQLITE_DONE when every row was read

    std::string path_;
    std::string movedAside_;
    std::string openError_;
    sqlite3* db_ = nullptr;
    std::map<std::string, std::string, std::less<>> values_;
    // Pending changes by key: a value to write, or none to delete.
    std::map<std::string, std::optional<std::string>, std::less<>> pending_;
    bool clearAll_ = false;
};

}  // namespace engine
