// Preferences on SQLite (WAL journal, full sync): a table of key → value read whole at open,
// written back in one transaction per save().
#include "engine/io/Preferences.h"

#include <sqlite3.h>

#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Getters answer from values_ alone, while setters and deletes change values_ and also record the
// difference in pending_ and clearAll_, which save() replays into the database. The constructor
// opens, checks and loads the file; on damage it puts the file and its journals out of the way and
// tries once more. When opening fails db_ stays null: values can still be set and read in memory,
// but save() returns false while changes are pending.
Preferences* currentPreferences = nullptr;

int exec(sqlite3* db, const char* sql, std::string* error) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    // The message is copied here because its buffer is freed on the next line; sqlite3_free
    // accepts null.
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return rc;
}

// SQLite's message plus the system's reason where there is one ("unable to open database
// file" alone does not say that the path is a folder or unreadable).
std::string describe(sqlite3* db) {
    // SQLite hands back a null handle when it cannot allocate one, so there is no connection to
    // ask for a message.
    if (!db) return "out of memory";
    std::string text = sqlite3_errmsg(db);
    if (const int err = sqlite3_system_errno(db); err != 0) text += " (" + std::error_code(err, std::generic_category()).message() + ")";
    return text;
}

struct MovedAside {
    bool ok = false;
    std::string target;  // empty when the file was removed instead
    std::string error;
};

// Takes the first unused number, so earlier damaged copies are kept: with ".damaged-1" present the
// file becomes ".damaged-2". If the rename fails the file is deleted instead, and `ok` stays false
// if that fails too, which stops the caller from opening a new store over it.
MovedAside moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    MovedAside result;
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        result.target = path + ".damaged-" + std::to_string(n);
        if (!fs::exists(result.target, ec)) break;
    }
    fs::rename(path, result.target, ec);
    if (ec) {
        result.target.clear();
        // Cannot keep it aside; it must still not be used.
        std::error_code removeError;
        if (!fs::remove(path, removeError) || removeError) {
            // remove() returns false without an error when there was nothing to delete; the
            // rename's error is then the one worth reporting.
            result.error = "cannot move or remove it: " + (removeError ? removeError : ec).message();
            return result;
        }
    }
    // The journal files belong to the damaged database and would be replayed into the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string side = path + suffix;
        if (!fs::exists(side, ec)) continue;
        // The suffix is kept after the new name, as in "x.damaged-1-wal", so the journal still
        // matches the database it belongs to.
        if (!result.target.empty()) fs::rename(side, result.target + suffix, ec);
        if (result.target.empty() || ec) {
            std::error_code removeError;
            if (!fs::remove(side, removeError) || removeError) {
                result.error = "cannot move or remove '" + side + "': " + (removeError ? removeError : ec).message();
                return result;
            }
        }
    }
    result.ok = true;
    return result;
}
}  // namespace

Preferences* Preferences::current() { return currentPreferences; }
void Preferences::setCurrent(Preferences* preferences) { currentPreferences = preferences; }

Preferences::Preferences(std::string path) : path_(std::move(path)) {
    // Not examined: a folder that could not be created shows up as a failed open below.
    std::error_code ec;
    if (auto parent = std::filesystem::path(path_).parent_path(); !parent.empty())
        std::filesystem::create_directories(parent, ec);
    std::string error;
    const OpenResult opened = openAndLoad(error);
    if (opened == OpenResult::Opened) return;
    if (opened == OpenResult::Failed) {
        openError_ = error;
        Log::error("Preferences: cannot open '" + path_ + "' (" + error + "); left it as it is");
        return;
    }
    const MovedAside aside = moveAside(path_);
    if (!aside.ok) {
        openError_ = "damaged (" + error + ") and " + aside.error;
        Log::error("Preferences: damaged database '" + path_ + "' (" + error + "); " + aside.error);
        return;
    }
    movedAside_ = aside.target;
    Log::error("Preferences: damaged database '" + path_ + "' (" + error + "); " +
               (movedAside_.empty() ? std::string("removed it") : "moved it to '" + movedAside_ + "'") +
               " and started an empty one");
    // Tried once only; a second failure of either kind ends with the store closed and the reason
    // in openError_.
    if (openAndLoad(error) != OpenResult::Opened) {
        openError_ = error;
        Log::error("Preferences: cannot create '" + path_ + "' (" + error + "); values will not persist");
    }
}

Preferences::~Preferences() {
    // Must come before closeDatabase(), since save() needs the connection. A failure here is only
    // logged, and the pending changes go with the object.
    if (hasUnsavedChanges()) save();
    closeDatabase();
    if (currentPreferences == this) currentPreferences = nullptr;
}

Preferences::OpenResult Preferences::openAndLoad(std::string& error) {
    // An earlier attempt may have loaded some rows before it hit the damage; they must not mix
    // with the new store.
    values_.clear();
    const OpenResult result = openDatabase(error);
    // A failed open usually still leaves a handle that has to be closed. The error text was
    // already taken from it inside openDatabase().
    if (result != OpenResult::Opened) closeDatabase();
    return result;
}

Preferences::OpenResult Preferences::openDatabase(std::string& error) {
    auto failure = [&](int rc) {
        error = describe(db_);
        // Extended result codes keep the primary code in the low byte: 779 (SQLITE_CORRUPT_INDEX)
        // & 0xff is 11, SQLITE_CORRUPT. Everything else, such as a lock or a permission error,
        // counts as Failed so that an intact file is never moved aside.
        const int primary = rc & 0xff;
        return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? OpenResult::Damaged : OpenResult::Failed;
    };
    if (const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        rc != SQLITE_OK)
        return failure(rc);
    // Set before the first statement, so another connection's lock is waited on for up to two
    // seconds before it is reported as busy.
    sqlite3_busy_timeout(db_, 2000);
    if (const int rc = exec(db_, "PRAGMA journal_mode=WAL", nullptr); rc != SQLITE_OK) return failure(rc);
    if (const int rc = exec(db_, "PRAGMA synchronous=FULL", nullptr); rc != SQLITE_OK) return failure(rc);
    // quick_check reads every page; a damaged file is caught here rather than at a later read.
    sqlite3_stmt* check = nullptr;
    if (const int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr); rc != SQLITE_OK)
        return failure(rc);
    std::string verdict;
    const int rc = sqlite3_step(check);
    // Copied before the finalize, which invalidates the column's memory. Only the first row is
    // read: a sound database gives the single row "ok", otherwise it is the first problem found.
    if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return failure(rc);
    if (verdict != "ok") {
        error = "integrity check: " + verdict;
        return OpenResult::Damaged;
    }
    if (const int created = exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                                 nullptr);
        created != SQLITE_OK)
        return failure(created);
    // A read that fails on a page is damage as much as a failed check.
    if (const int loaded = loadAll(); loaded != SQLITE_DONE) return failure(loaded);
    return OpenResult::Opened;
}

void Preferences::closeDatabase() {
    // sqlite3_close refuses while statements are unfinalized, so each method here finalizes its
    // own before returning.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int Preferences::loadAll() {
    sqlite3_stmt* st = nullptr;
    if (const int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &st, nullptr); rc != SQLITE_OK)
        return rc;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [&](int col) {
            // The text is fetched before its byte count, so the count describes that same text.
            // Using the count rather than the terminator keeps values with embedded NUL bytes
            // whole.
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
        };
        values_[text(0)] = text(1);
    }
    sqlite3_finalize(st);
    return rc;
}

bool Preferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string Preferences::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(defaultValue) : it->second;
}

int64_t Preferences::getInt(std::string_view key, int64_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    int64_t v = 0;
    const char* end = it->second.data() + it->second.size();
    auto [p, ec] = std::from_chars(it->second.data(), end, v);
    // The whole text must be consumed: "12" reads as 12, but "12abc", an empty value or one beyond
    // int64 gives the default.
    return ec == std::errc() && p == end ? v : defaultValue;
}

void Preferences::setInt(std::string_view key, int64_t value) { setString(key, std::to_string(value)); }

double Preferences::getFloat(std::string_view key, double defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    double v = 0;
    const char* end = it->second.data() + it->second.size();
    auto [p, ec] = std::from_chars(it->second.data(), end, v);
    return ec == std::errc() && p == end ? v : defaultValue;
}

void Preferences::setFloat(std::string_view key, double value) {
    // Large enough for the shortest form of a double, which takes at most 24 characters, as in
    // "-2.2250738585072014e-308".
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    setString(key, std::string_view(buf, ec == std::errc() ? static_cast<size_t>(p - buf) : 0));
}

void Preferences::setString(std::string_view key, std::string_view value) {
    // The same value again changes nothing, so the next save has nothing to commit for it.
    if (auto it = values_.find(key); it != values_.end() && it->second == value) return;
    values_.insert_or_assign(std::string(key), std::string(value));
    // One entry per key, so setting "a" and then "b" before a save writes only "b", and setting a
    // deleted key replaces its pending deletion.
    pending_.insert_or_assign(std::string(key), std::string(value));
}

void Preferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // Recorded even if the key was never saved; deleting an absent row succeeds and changes
    // nothing.
    pending_.insert_or_assign(std::string(key), std::nullopt);
}

void Preferences::deleteAll() {
    values_.clear();
    // Earlier pending changes are moot once the table is emptied. Sets made after this call
    // collect here again and are written after the wipe.
    pending_.clear();
    clearAll_ = true;
}

bool Preferences::save() {
    if (!hasUnsavedChanges()) return true;
    if (!db_) {
        Log::error("Preferences: not saved, '" + path_ + "' is not open");
        return false;
    }
    std::string error;
    auto failed = [&] {
        // Callers fill `error` first, because the rollback can replace the connection's message.
        // pending_ and clearAll_ are untouched, so the next save() replays the same changes.
        exec(db_, "ROLLBACK", nullptr);
        Log::error("Preferences: save to '" + path_ + "' failed (" + error + ")");
        return false;
    };
    // Takes the write lock up front, so a competing writer makes the save fail here rather than
    // halfway through the changes.
    if (exec(db_, "BEGIN IMMEDIATE", &error) != SQLITE_OK) return failed();
    // Has to run before the loop, or it would delete the values set since deleteAll().
    if (clearAll_ && exec(db_, "DELETE FROM prefs", &error) != SQLITE_OK) return failed();
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &put,
                                 nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        sqlite3_stmt* st = it->second ? put : del;
        // A statement that has been stepped must be reset before it can be bound again for the
        // next key.
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
        if (it->second)
            sqlite3_bind_text(st, 2, it->second->data(), static_cast<int>(it->second->size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    // Read before the finalizes and the rollback, which may change the message.
    if (!ok) error = sqlite3_errmsg(db_);
    // Reached on success and failure alike; a statement that was never prepared is null, which
    // finalize ignores.
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (!ok) return failed();
    if (exec(db_, "COMMIT", &error) != SQLITE_OK) return failed();
    // Forgotten only after the commit has succeeded, since until then these are the sole record of
    // what the database lacks.
    pending_.clear();
    clearAll_ = false;
    return true;
}

}  // namespace engine
