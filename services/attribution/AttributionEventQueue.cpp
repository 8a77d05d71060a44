// SQLite rows of the attribution event queue.
#include "services/attribution/AttributionEventQueue.h"

namespace services::attribution {

// Keeps a first-in, first-out line of event bodies in SQLite, next to a table of refused events
// and a small key-value table. An event is added at the back by push, read in place by front, and
// leaves through remove or moveToDeadLetters, which take the seq that front reported.
// AUTOINCREMENT keeps SQLite from reusing a deleted seq, so a later event can't take the number of
// one already among the dead letters.
AttributionEventQueue::AttributionEventQueue(const std::string& path)
    : store_(path,
             "CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL, "
             "attempts INTEGER NOT NULL DEFAULT 0);"
             "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
             "CREATE TABLE IF NOT EXISTS dead_letters (seq INTEGER PRIMARY KEY, body TEXT NOT NULL, "
             "status INTEGER NOT NULL, answer TEXT NOT NULL, failed_at_ms INTEGER NOT NULL);",
             "AttributionEventQueue") {}

bool AttributionEventQueue::push(const std::string& body) {
    SqliteStore::Statement st(store_, "INSERT INTO events (body) VALUES (?1)");
    return st.bind(1, body).run();
}

// Reads the lowest seq and leaves the row in place, so an event whose sending is cut short is
// found again. With an empty table the row callback does not run and the result is nullopt.
std::optional<QueuedEvent> AttributionEventQueue::front() {
    std::optional<QueuedEvent> out;
    SqliteStore::Statement st(store_, "SELECT seq, body, attempts FROM events ORDER BY seq LIMIT 1");
    st.run([&](SqliteStore::Statement& row) {
        out = QueuedEvent{row.integer(0), row.text(1), static_cast<int>(row.integer(2))};
    });
    return out;
}

bool AttributionEventQueue::remove(int64_t seq) {
    SqliteStore::Statement st(store_, "DELETE FROM events WHERE seq = ?1");
    return st.bind(1, seq).run();
}

bool AttributionEventQueue::noteAttempt(int64_t seq) {
    SqliteStore::Statement st(store_, "UPDATE events SET attempts = attempts + 1 WHERE seq = ?1");
    return st.bind(1, seq).run();
}

bool AttributionEventQueue::moveToDeadLetters(int64_t seq, long status, const std::string& answer, int64_t nowMs) {
    // Taking the write lock at the start makes a busy database fail here, before either table has
    // changed.
    if (!store_.exec("BEGIN IMMEDIATE")) return false;
    SqliteStore::Statement copy(store_,
                                "INSERT OR REPLACE INTO dead_letters (seq, body, status, answer, failed_at_ms) "
                                "SELECT seq, body, ?2, ?3, ?4 FROM events WHERE seq = ?1");
    SqliteStore::Statement drop(store_, "DELETE FROM events WHERE seq = ?1");
    // A failed copy skips the delete, and the rollback then leaves the event in the queue. True
    // needs both statements and the COMMIT to succeed.
    const bool ok = copy.bind(1, seq).bind(2, static_cast<int64_t>(status)).bind(3, answer).bind(4, nowMs).run() &&
                    drop.bind(1, seq).run();
    return store_.exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

std::vector<DeadLetter> AttributionEventQueue::deadLetters() {
    std::vector<DeadLetter> out;
    SqliteStore::Statement st(store_, "SELECT seq, body, status, answer, failed_at_ms FROM dead_letters ORDER BY seq");
    st.run([&](SqliteStore::Statement& row) {
        out.push_back({row.integer(0), row.text(1), static_cast<long>(row.integer(2)), row.text(3), row.integer(4)});
    });
    return out;
}

// The bound is strict: a letter that failed exactly at beforeMs stays.
void AttributionEventQueue::pruneDeadLetters(int64_t beforeMs) {
    SqliteStore::Statement st(store_, "DELETE FROM dead_letters WHERE failed_at_ms < ?1");
    st.bind(1, beforeMs).run();
}

int64_t AttributionEventQueue::size() {
    int64_t n = 0;
    SqliteStore::Statement st(store_, "SELECT COUNT(*) FROM events");
    st.run([&](SqliteStore::Statement& row) { n = row.integer(0); });
    return n;
}

// A missing key reads as an empty string, which ServerEventsAttribution takes to mean that no id
// has been made yet.
std::string AttributionEventQueue::meta(const std::string& key) {
    std::string v;
    SqliteStore::Statement st(store_, "SELECT value FROM meta WHERE key = ?1");
    st.bind(1, key).run([&](SqliteStore::Statement& row) { v = row.text(0); });
    return v;
}

void AttributionEventQueue::setMeta(const std::string& key, const std::string& value) {
    SqliteStore::Statement st(store_, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)");
    st.bind(1, key).bind(2, value).run();
}

}  // namespace services::attribution
