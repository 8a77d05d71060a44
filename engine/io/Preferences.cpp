// Preferences on SQLite (WAL journal, full sync): a table of key → value read whole at open,
// written back in one transaction per Save.
#include "engine/io/Preferences.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {
Preferences* defaultPreferences = nullptr;

bool exec(sqlite3* db, const char* sql, std::string* error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    if (error) *error = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return false;
}

std::string moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string target;
    for (int n = 1; n < 1000; ++n) {
        target = path + ".damaged-" + std::to_string(n);
        if (!fs::exists(target, ec)) break;
    }
    fs::rename(path, target, ec);
    if (ec) {
        fs::remove(path, ec);  // cannot keep it aside; it must still not be used
        target.clear();
    }
    // The journal files belong to the damaged database and would be replayed into the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string side = path + suffix;
        if (!fs::exists(side, ec)) continue;
        if (!target.empty()) fs::rename(side, target + suffix, ec);
        if (target.empty() || ec) fs::remove(side, ec);
    }
    return target;
}
}  // namespace

Preferences* Preferences::Default() { return defaultPreferences; }
void Preferences::SetDefault(Preferences* preferences) { defaultPreferences = preferences; }

Preferences::Preferences(std::string path) : path_(std::move(path)) {
    std::error_code ec;
    if (auto parent = std::filesystem::path(path_).parent_path(); !parent.empty())
        std::filesystem::create_directories(parent, ec);
    std::string error;
    if (openDatabase(&error) && loadAll(&error)) return;
    closeDatabase();
    movedAside_ = moveAside(path_);
    Log::error("Preferences: damaged database '" + path_ + "' (" + error + "); " +
               (movedAside_.empty() ? std::string("removed it") : "moved it to '" + movedAside_ + "'") +
               " and started an empty one");
    values_.clear();
    std::string again;
    if (!openDatabase(&again) || !loadAll(&again)) {
        closeDatabase();
        Log::error("Preferences: cannot create '" + path_ + "' (" + again + "); values will not persist");
    }
}

Preferences::~Preferences() {
    if (hasUnsavedChanges()) Save();
    closeDatabase();
    if (defaultPreferences == this) defaultPreferences = nullptr;
}

bool Preferences::openDatabase(std::string* error) {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error) *error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    if (!exec(db_, "PRAGMA journal_mode=WAL", error) || !exec(db_, "PRAGMA synchronous=FULL", error)) return false;
    // quick_check reads every page; a damaged file is caught here rather than at a later read.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(db_);
        return false;
    }
    std::string verdict;
    int rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    else if (error) *error = sqlite3_errmsg(db_);
    sqlite3_finalize(check);
    if (verdict != "ok") {
        if (error && !verdict.empty()) *error = "integrity check: " + verdict;
        return false;
    }
    return exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                error);
}

void Preferences::closeDatabase() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool Preferences::loadAll(std::string* error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [&](int col) {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
        };
        values_[text(0)] = text(1);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        if (error) *error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(defaultValue) : it->second;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    // The same value again changes nothing, so the next Save has nothing to commit for it.
    if (auto it = values_.find(key); it != values_.end() && it->second == value) return;
    values_.insert_or_assign(std::string(key), std::string(value));
    pending_.insert_or_assign(std::string(key), std::string(value));
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    pending_.insert_or_assign(std::string(key), std::nullopt);
}

void Preferences::DeleteAll() {
    values_.clear();
    pending_.clear();
    clearAll_ = true;
}

bool Preferences::Save() {
    if (!hasUnsavedChanges()) return true;
    if (!db_) {
        Log::error("Preferences: not saved, '" + path_ + "' is not open");
        return false;
    }
    std::string error;
    auto failed = [&] {
        exec(db_, "ROLLBACK", nullptr);
        Log::error("Preferences: save to '" + path_ + "' failed (" + error + ")");
        return false;
    };
    if (!exec(db_, "BEGIN IMMEDIATE", &error)) return failed();
    if (clearAll_ && !exec(db_, "DELETE FROM prefs", &error)) return failed();
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &put,
                                 nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        sqlite3_stmt* st = it->second ? put : del;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
        if (it->second)
            sqlite3_bind_text(st, 2, it->second->data(), static_cast<int>(it->second->size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    if (!ok) error = sqlite3_errmsg(db_);
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (!ok) return failed();
    if (!exec(db_, "COMMIT", &error)) return failed();
    pending_.clear();
    clearAll_ = false;
    return true;
}

}  // namespace engine
