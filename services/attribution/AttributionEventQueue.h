// The durable queue of attribution events: each event is a row written before it is sent and
// deleted once the server has taken it, so one made offline survives a restart and goes out
// when the network returns.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/common/SqliteStore.h"

namespace services::attribution {

struct QueuedEvent {
    int64_t seq = 0;
    std::string body;  // the JSON request body
    int attempts = 0;
};

// An event the server refused for its form, kept with the server's answer for a while so that
// it can be read back (table dead_letters) instead of being gone.
struct DeadLetter {
    int64_t seq = 0;
    std::string body;
    long status = 0;
    std::string answer;
    int64_t failedAtMs = 0;  // UTC milliseconds
};

class AttributionEventQueue {
public:
    explicit AttributionEventQueue(const std::string& path);

    bool push(const std::string& body);
    std::optional<QueuedEvent> front();
    bool remove(int64_t seq);
    bool noteAttempt(int64_t seq);
    int64_t size();

    // Moves the event to the dead letters in one transaction.
    bool moveToDeadLetters(int64_t seq, long status, const std::string& answer, int64_t nowMs);
    std::vector<DeadLetter> deadLetters();
    // Forgets dead letters that failed before `beforeMs`.
    void pruneDeadLetters(int64_t beforeMs);

    // Small durable values (the install's attribution id).
    std::string meta(const std::string& key);
    void setMeta(const std::string& key, const std::string& value);

    SqliteStore& store() { return store_; }

private:
    SqliteStore store_;
};

}  // namespace services::attribution
