// Opening, checking and rebuilding a service database.
#include "services/common/SqliteStore.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/core/Log.h"

namespace services {
namespace {

// Opens a service database, checks it, and starts an empty one when opening fails. The constructor
// calls open(); on failure it closes the handle, has moveAside() rename or remove the file and its
// journals, and opens again. If that fails too, db_ stays null, and exec() and Statement::run()
// just return false. Statements borrow the store's connection: prepare, bind, run, and read the
// columns inside the row callback.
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
        fs::remove(path, ec);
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

bool execRaw(sqlite3* db, const std::string& sql, std::string* error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) == SQLITE_OK) return true;
    // Copied before sqlite3_free() releases msg.
    if (error) *error = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return false;
}

}  // namespace

SqliteStore::SqliteStore(std::string path, std::string schema, std::string owner)
    : path_(std::move(path)), schema_(std::move(schema)), owner_(std::move(owner)) {
    std::error_code ec;
    if (auto parent = std::filesystem::path(path_).parent_path(); !parent.empty())
        std::filesystem::create_directories(parent, ec);
    std::string error;
    if (open(&error)) return;
    // A failed open can still leave a handle, and it has to go before the file under it is moved.
    close();
    movedAside_ = moveAside(path_);
    rebuilt_ = true;
    engine::Log::error(owner_ + ": damaged database '" + path_ + "' (" + error + "); " +
                       (movedAside_.empty() ? std::string("removed it") : "moved it to '" + movedAside_ + "'") +
                       " and started an empty one");
    std::string again;
    if (!open(&again)) {
        close();
        engine::Log::error(owner_ + ": cannot create '" + path_ + "' (" + again + "); nothing will persist");
    }
}

SqliteStore::~SqliteStore() { close(); }

bool SqliteStore::open(std::string* error) {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error) *error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    // Waits up to two seconds for another connection's lock before giving SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 2000);
    if (!execRaw(db_, "PRAGMA journal_mode=WAL", error) || !execRaw(db_, "PRAGMA synchronous=FULL", error))
        return false;
    // quick_check reads every page, so damage is found here rather than at a later read.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(db_);
        return false;
    }
    std::string verdict;
    if (sqlite3_step(check) == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    else if (error) *error = sqlite3_errmsg(db_);
    sqlite3_finalize(check);
    // An intact database gives the single row "ok"; otherwise the first row names a problem, and
    // that goes into the error.
    if (verdict != "ok") {
        if (error && !verdict.empty()) *error = "integrity check: " + verdict;
        return false;
    }
    // Runs on every open, so the schema must accept tables that already exist; a failure here
    // makes the constructor set the database aside.
    return execRaw(db_, schema_, error);
}

// Statements must be gone by now, because sqlite3_close() refuses while one is still prepared.
// Clearing db_ makes a second call harmless.
void SqliteStore::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqliteStore::exec(const std::string& sql) {
    if (!db_) return false;
    std::string error;
    if (execRaw(db_, sql, &error)) return true;
    engine::Log::error(owner_ + ": " + error);
    return false;
}

int64_t SqliteStore::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

// If there is no connection or the SQL does not compile, st_ stays null; bind() then does nothing
// and run() returns false.
SqliteStore::Statement::Statement(SqliteStore& store, const char* sql) : store_(store) {
    if (!store.db_) return;
    if (sqlite3_prepare_v2(store.db_, sql, -1, &st_, nullptr) != SQLITE_OK) {
        engine::Log::error(store.owner_ + ": " + sqlite3_errmsg(store.db_));
        st_ = nullptr;
    }
}

SqliteStore::Statement::~Statement() {
    if (st_) sqlite3_finalize(st_);
}

// The index counts from 1. SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be
// passed.
SqliteStore::Statement& SqliteStore::Statement::bind(int index, const std::string& text) {
    if (st_) sqlite3_bind_text(st_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStore::Statement& SqliteStore::Statement::bind(int index, int64_t value) {
    if (st_) sqlite3_bind_int64(st_, index, value);
    return *this;
}

bool SqliteStore::Statement::run(const std::function<void(Statement&)>& row) {
    if (!st_) return false;
    for (;;) {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) {
            if (row) row(*this);
            continue;
        }
        if (rc == SQLITE_DONE) break;
        engine::Log::error(store_.owner_ + ": " + sqlite3_errmsg(store_.db_));
        sqlite3_reset(st_);
        return false;
    }
    // Resetting keeps the bindings, so the statement can run again with only the changed values
    // bound.
    sqlite3_reset(st_);
    return true;
}

// Columns count from 0, and a NULL reads as an empty string. The byte count is asked for after the
// text, as it then is the length of the UTF-8 form.
std::string SqliteStore::Statement::text(int column) const {
    const unsigned char* t = sqlite3_column_text(st_, column);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st_, column)))
             : std::string();
}

int64_t SqliteStore::Statement::integer(int column) const { return sqlite3_column_int64(st_, column); }

}  // namespace services
