// One SQLite database file for a service layer: opened with an integrity check, and when the
// file is damaged it is reported, moved aside and replaced by an empty one (never used as is).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace services {

class SqliteStore {
public:
    // `schema` holds the CREATE statements; `owner` names the layer in log lines.
    SqliteStore(std::string path, std::string schema, std::string owner);
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    // Where a damaged file was moved at open, or empty.
    const std::string& damagedFileMovedTo() const { return movedAside_; }
    bool wasRebuilt() const { return rebuilt_; }

    // Runs statements without parameters; false (logged) on failure.
    bool exec(const std::string& sql);

    // A prepared statement with bound values; each step yields a row to `row`.
    class Statement {
    public:
        Statement(SqliteStore& store, const char* sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        bool ok() const { return st_ != nullptr; }
        Statement& bind(int index, const std::string& text);
        Statement& bind(int index, int64_t value);
        // Steps through every row; false on an error (logged).
        bool run(const std::function<void(Statement&)>& row = {});
        std::string text(int column) const;
        int64_t integer(int column) const;

    private:
        SqliteStore& store_;
        sqlite3_stmt* st_ = nullptr;
    };

    int64_t lastInsertId() const;

private:
    bool open(std::string* error);
    void close();

    std::string path_, schema_, owner_, movedAside_;
    sqlite3* db_ = nullptr;
    bool rebuilt_ = false;
};

}  // namespace services
