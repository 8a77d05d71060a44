// SQLite rows of the attribution event queue.
#include "services/attribution/AttributionEventQueue.h"

namespace services::attribution {

// Keeps events in an SQLite table as a first-in, first-out queue, with a small key and value table
// beside it. A sender reads front(), which leaves the row in place, notes the attempt, and calls
// remove() with that row's seq when done. AUTOINCREMENT never reuses a seq, so a late remove()
// cannot hit a newer event.
AttributionEventQueue::AttributionEventQueue(const std::string& path)
    : store_(path,
             "CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL, "
             "attempts INTEGER NOT NULL DEFAULT 0);"
             "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
             "AttributionEventQueue") {}

bool AttributionEventQueue::push(const std::string& body) {
    SqliteStore::Statement st(store_, "INSERT INTO events (body) VALUES (?1)");
    return st.bind(1, body).run();
}

// The result stays empty when no row arrives, as with an empty queue.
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

// Adding inside the statement needs no earlier read; attempts starts at 0 by the column's default.
bool AttributionEventQueue::noteAttempt(int64_t seq) {
    SqliteStore::Statement st(store_, "UPDATE events SET attempts = attempts + 1 WHERE seq = ?1");
    return st.bind(1, seq).run();
}

int64_t AttributionEventQueue::size() {
    int64_t n = 0;
    SqliteStore::Statement st(store_, "SELECT COUNT(*) FROM events");
    st.run([&](SqliteStore::Statement& row) { n = row.integer(0); });
    return n;
}

// A missing key gives an empty string, just like a stored empty value.
std::string AttributionEventQueue::meta(const std::string& key) {
    std::string v;
    SqliteStore::Statement st(store_, "SELECT value FROM meta WHERE key = ?1");
    st.bind(1, key).run([&](SqliteStore::Statement& row) { v = row.text(0); });
    return v;
}

void AttributionEventQueue::setMeta(const std::string& key, const std::string& value) {
    // The key is the primary key, so a second write replaces the first.
    SqliteStore::Statement st(store_, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)");
    st.bind(1, key).bind(2, value).run();
}

}  // namespace services::attribution
