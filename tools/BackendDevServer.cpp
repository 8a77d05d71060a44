// Local game back-end on cpp-httplib and SQLite. Every statement binds its values; every call but
// the logins needs a session ticket that this server issued.
#include "tools/BackendDevServer.h"

#include <httplib.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "engine/io/JsonParse.h"
#include "tools/CloudScriptRunner.h"

namespace tools {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Turns a client call, given as method name, JSON body and ticket, into an HTTP status and a JSON
// envelope. bind must come first: it opens the database, creates the tables and registers the
// route, after which listen serves until stop. The route applies the fault switches and hands the
// call to handle, which either passes it to login or resolves the ticket to a player id before
// choosing the method. Calls share one SQLite connection under dbMutex_. The seeded generator has
// its own lock, because cloud functions run after the database lock is released.
void str(Writer& w, const std::string& s) { w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size())); }

// Writes two digits per byte, high half first, so byte 0x3C becomes "3C". The loop variable must
// stay unsigned: a negative char would shift to a negative index into the digit table.
std::string hexOf(const std::string& raw) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : raw) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// Formats in UTC with milliseconds kept apart from the whole seconds: 1500 ms after the epoch
// gives 1970-01-01T00:00:01.500Z. The fixed-width fields make these strings sort in time order.
std::string isoTime(std::chrono::system_clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return buf;
}

const char* statusText(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 404: return "NotFound";
    case 429: return "TooManyRequests";
    case 500: return "InternalServerError";
    case 503: return "ServiceUnavailable";
    default: return "Error";
    }
}

// dataJson is pasted in unescaped, so callers must pass a complete JSON value, such as "{}" or the
// output of a Writer.
BackendDevServer::Answer ok(const std::string& dataJson) {
    return {200, R"({"code":200,"status":"OK","data":)" + dataJson + "}"};
}

// Builds the error envelope through the Writer rather than by joining strings, because some
// messages repeat client text, such as a method name or title id, and its quotes must be escaped.
// An empty detailField leaves errorDetails out.
BackendDevServer::Answer fail(int status, const std::string& error, int errorCode, const std::string& message,
                              const std::string& detailField = {}, const std::string& detail = {}) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("code");
    w.Int(status);
    w.Key("status");
    w.String(statusText(status));
    w.Key("error");
    str(w, error);
    w.Key("errorCode");
    w.Int(errorCode);
    w.Key("errorMessage");
    str(w, message);
    // The handlers here do not answer 429 themselves; it comes from the status fault switch, and
    // the hint lets a client's retry path be tried.
    if (status == 429) {
        w.Key("retryAfterSeconds");
        w.Int(2);
    }
    if (!detailField.empty()) {
        w.Key("errorDetails");
        w.StartObject();
        str(w, detailField);
        w.StartArray();
        str(w, detail);
        w.EndArray();
        w.EndObject();
    }
    w.EndObject();
    return {status, std::string(buf.GetString(), buf.GetSize())};
}

// A missing key, a value that is not a string and a parent that is not an object all give an empty
// string, so callers need one emptiness test for the lot. The stored length is used, which keeps
// embedded zero characters.
std::string member(const rapidjson::Value& v, const char* key) {
    if (!v.IsObject()) return {};
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                       : std::string();
}

// Owns one prepared statement for the length of a scope. If preparing fails, s stays null; row
// then reports no row and run reports an error. Parameters count from 1 and columns from 0.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy. Callers rely on that when they bind a
        // temporary such as std::string(kind), which is gone before the statement is stepped.
        sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& bind(int i, long long v) {
        sqlite3_bind_int64(s, i, v);
        return *this;
    }
    // Each call steps once, so a loop on row() walks through the result, and text and integer read
    // the row it stopped on.
    bool row() { return s && sqlite3_step(s) == SQLITE_ROW; }
    int run() { return s ? sqlite3_step(s) : SQLITE_ERROR; }
    std::string text(int c) {
        // The text is fetched before its byte count, since fetching may convert the value and
        // change its length. SQL NULL becomes an empty string, so code that must tell the two
        // apart asks for the column type instead.
        auto* t = sqlite3_column_text(s, c);
        return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s, c)) : std::string();
    }
    long long integer(int c) { return sqlite3_column_int64(s, c); }
};

// Run at each bind, so the statements must tolerate tables that already exist. UNIQUE(kind, key)
// lets the same key exist once as a device and once as a custom id, giving two separate accounts.
// UNIQUE on display_name still allows many accounts without a name, because SQLite treats NULLs as
// distinct.
constexpr const char* kSchema = R"(
PRAGMA journal_mode=WAL;
CREATE TABLE IF NOT EXISTS accounts(player_id TEXT PRIMARY KEY, kind TEXT NOT NULL, key TEXT NOT NULL,
  created TEXT NOT NULL, last_login TEXT, display_name TEXT UNIQUE, avatar_url TEXT, UNIQUE(kind, key));
CREATE TABLE IF NOT EXISTS statistics(player_id TEXT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,
  version INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(player_id, name));
CREATE TABLE IF NOT EXISTS sessions(ticket TEXT PRIMARY KEY, player_id TEXT NOT NULL);
)";
// Added later: files made before it gain the column, and their old tickets count as expired.
constexpr const char* kSessionExpiry = "ALTER TABLE sessions ADD COLUMN expires INTEGER NOT NULL DEFAULT 0";

}  // namespace

BackendDevServer::BackendDevServer(BackendDevOptions options) : options_(std::move(options)) {
    // Filling in the default here lets the rest of the class call the clock without testing
    // whether it is set.
    if (!options_.clock) options_.clock = [] { return std::chrono::system_clock::now(); };
    if (options_.seed) rng_.seed(*options_.seed);
}

// The result has twice as many characters as bytes: 8 bytes make a 16-digit player id. With a
// seed, each byte takes the low 8 bits of one draw, so repeating a run needs the same calls in the
// same order.
std::string BackendDevServer::randomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    if (options_.seed) {
        std::lock_guard<std::mutex> lock(rngMutex_);
        for (char& c : raw) c = static_cast<char>(rng_() & 0xFF);
    } else {
        RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes));
    }
    return hexOf(raw);
}

BackendDevServer::~BackendDevServer() {
    // Serving is stopped before the connection is closed, because the request handlers use db_.
    stop();
    if (db_) sqlite3_close(db_);
}

// The database is prepared before the server is made, so no request can arrive ahead of the
// tables. Each failure puts its reason in error_ and leaves what was opened to the destructor.
bool BackendDevServer::bind() {
    const std::string path = options_.database.empty() ? ":memory:" : options_.database.string();
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // SQLite normally supplies a handle even when opening fails; the message is read from it,
        // and the destructor closes it.
        error_ = "cannot open the database " + path + ": " + sqlite3_errmsg(db_);
        return false;
    }
    char* err = nullptr;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &err) != SQLITE_OK) {
        error_ = "cannot set up the database " + path + ": " + (err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    sqlite3_exec(db_, kSessionExpiry, nullptr, nullptr, nullptr);  // fails once the column exists
    server_ = makeDevServer(options_, &error_);
    if (!server_) return false;
    server_->set_keep_alive_max_count(100000);
    // Request bodies may be at most 1 MiB, that is 2 to the power 20 bytes.
    server_->set_payload_max_length(size_t(1) << 20);
    server_->Post(R"(/Client/([A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string method = req.matches[1];
        // An empty match selects every method; otherwise it is a case-sensitive substring, so
        // "Statistics" covers both UpdatePlayerStatistics and GetPlayerStatistics.
        const bool faulty = faults_.match.empty() || method.find(faults_.match) != std::string::npos;
        // The wait happens before handle takes the database lock, so a delayed call does not hold
        // up others.
        if (faulty && faults_.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(faults_.delayMs.load()));
        Answer a;
        // A forced status skips handle, so the call changes nothing in the database. A dropped
        // answer differs: handle has already run, and its writes stay.
        if (faulty && faults_.status != 0) {
            a = fail(faults_.status, "ServiceUnavailable", 1123, "fault switch: answering " + std::to_string(faults_.status));
        } else {
            a = handle(method, req.body, req.get_header_value("X-Authorization"));
        }
        if (options_.requestLog) options_.requestLog("POST /Client/" + method + " " + std::to_string(a.status));
        res.status = a.status;
        int drops = faults_.dropNext.load();
        // Claims one drop without a lock. A failed exchange reloads drops and tries again; a
        // successful one leaves the old count in it. With dropNext at 2, this request stores 1 and
        // still sees 2, so it drops its answer. At 0 the loop ends at once and the answer goes out
        // whole.
        while (faulty && drops > 0 && !faults_.dropNext.compare_exchange_weak(drops, drops - 1)) {
        }
        if (faulty && drops > 0) {
            // The provider runs after this handler has returned, so the body is kept alive by a
            // shared pointer captured in the lambda.
            auto body = std::make_shared<std::string>(std::move(a.body));
            res.set_content_provider(body->size(), "application/json",
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The full size is announced but only half is sent: for a
                                         // body of 100 bytes, 50 go out on the first call. The
                                         // next call arrives with offset 50 and returns false,
                                         // which ends the transfer early.
                                         if (offset > 0) return false;
                                         sink.write(body->data(), body->size() / 2);
                                         return true;
                                     });
            return;
        }
        res.set_content(a.body, "application/json");
    });
    port_ = bindDevServer(*server_, options_, &error_);
    return port_ > 0;
}

// Does nothing if bind has not created a server, and the same holds for stop, so the destructor
// may call stop after a failed bind.
void BackendDevServer::listen() {
    if (server_) loop_.serve(*server_);
}

void BackendDevServer::stop() {
    if (server_) loop_.stop(*server_);
}

bool BackendDevServer::running() const { return server_ && server_->is_running(); }

// Meaningful only after bind has succeeded, as port_ is 0 until then.
std::string BackendDevServer::url() const {
    return devServerUrl(options_, port_);
}

int BackendDevServer::accountCount() {
    // Takes dbMutex_ itself, so it must not be called from code that already holds that lock.
    std::lock_guard lock(dbMutex_);
    Stmt q(db_, "SELECT COUNT(*) FROM accounts");
    return q.row() ? static_cast<int>(q.integer(0)) : 0;
}

// Must be called with dbMutex_ held, as handle does; it takes no lock itself. It finds or creates
// the account for the kind and key, records the login and adds a session row. Earlier tickets of
// the player stay valid until they expire.
BackendDevServer::Answer BackendDevServer::login(const char* kind, const std::string& key, bool create) {
    // The clock is read once, so the creation time, the login time and both expiry times agree.
    const auto clock = options_.clock();
    const std::string now = isoTime(clock);
    std::string playerId, lastLogin;
    bool created = false;
    {
        Stmt find(db_, "SELECT player_id, last_login FROM accounts WHERE kind = ?1 AND key = ?2");
        find.bind(1, std::string(kind)).bind(2, key);
        if (find.row()) {
            playerId = find.text(0);
            lastLogin = find.text(1);
        }
    }
    if (playerId.empty()) {
        // Without permission to create, an unknown key is an error and leaves no trace in the
        // database.
        if (!create) return fail(400, "AccountNotFound", 1001, "User not found");
        playerId = randomHex(8);
        Stmt add(db_, "INSERT INTO accounts(player_id, kind, key, created) VALUES(?1, ?2, ?3, ?4)");
        add.bind(1, playerId).bind(2, std::string(kind)).bind(3, key).bind(4, now);
        if (add.run() != SQLITE_DONE) return fail(500, "InternalServerError", 1110, sqlite3_errmsg(db_));
        created = true;
    }
    // Comes after the lookup has read last_login; updating first would lose the earlier login time
    // that the answer reports.
    Stmt touch(db_, "UPDATE accounts SET last_login = ?1 WHERE player_id = ?2");
    touch.bind(1, now).bind(2, playerId).run();
    // A ticket is the 16-digit player id, a dash and 32 random digits, 49 characters in all. The
    // id in front is not parsed later; handle looks up the whole string.
    const std::string ticket = playerId + "-" + randomHex(16);
    // Stored as whole epoch seconds. A login at 1000.9 with a lifetime of 86400 seconds stores
    // 87400, and since handle requires expires to be greater than the current second, the ticket
    // works through second 87399.
    const auto expires = std::chrono::duration_cast<std::chrono::seconds>(
        (clock + options_.ticketLifetime).time_since_epoch()).count();
    Stmt session(db_, "INSERT INTO sessions(ticket, player_id, expires) VALUES(?1, ?2, ?3)");
    session.bind(1, ticket).bind(2, playerId).bind(3, static_cast<long long>(expires)).run();

    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("SessionTicket");
    str(w, ticket);
    w.Key("PlayFabId");
    str(w, playerId);
    w.Key("NewlyCreated");
    w.Bool(created);
    // The login before this one; an account's first login has none to name, and gets its own.
    w.Key("LastLoginTime");
    str(w, lastLogin.empty() ? now : lastLogin);
    w.Key("EntityToken");
    w.StartObject();
    w.Key("EntityToken");
    // Made afresh at each login and not stored; handle goes by the session ticket. Under a seed it
    // still uses 24 draws, so leaving it out would shift the ids and tickets that follow.
    str(w, randomHex(24));
    w.Key("TokenExpiration");
    str(w, isoTime(clock + std::chrono::hours(24)));
    w.Key("Entity");
    w.StartObject();
    w.Key("Id");
    str(w, playerId);
    w.Key("Type");
    w.String("title_player_account");
    w.EndObject();
    w.EndObject();
    w.EndObject();
    return ok(std::string(buf.GetString(), buf.GetSize()));
}

// Checks run in a fixed order: body, login methods, ticket, then the method name. An unknown
// method therefore answers 401 without a valid ticket and 404 with one. Parsing is done before the
// lock is taken.
BackendDevServer::Answer BackendDevServer::handle(const std::string& method, const std::string& body,
                                                  const std::string& ticket) {
    rapidjson::Document req;
    // Text that is not UTF-8 would be stored and echoed raw, making later answers invalid JSON.
    const auto parsed = engine::parseJson<rapidjson::kParseValidateEncodingFlag>(body, req);
    // Told apart by the word "encoding" in the parser's reason, so this test depends on that
    // wording. It has to precede the general check, which would catch the same failure with a
    // vaguer message.
    if (!parsed && parsed.reason.find("encoding") != std::string::npos)
        return fail(400, "InvalidParams", 1000, "The request body is not valid UTF-8 text");
    if (!parsed || !req.IsObject()) return fail(400, "InvalidParams", 1000, "The request body is not a JSON object");

    // Held for the whole call, so a check and the write that follows, such as the display name
    // test, cannot interleave with another request. It is a unique_lock because ExecuteCloudScript
    // releases it early.
    std::unique_lock lock(dbMutex_);
    const bool isLogin = method == "LoginWithAndroidDeviceID" || method == "LoginWithCustomID";
    if (isLogin) {
        const std::string title = member(req, "TitleId");
        if (title.empty())
            return fail(400, "InvalidParams", 1000, "Invalid input parameters", "TitleId", "The TitleId field is required.");
        // With no title configured, any non-empty title is accepted.
        if (!options_.titleId.empty() && title != options_.titleId)
            return fail(400, "InvalidTitleId", 1004, "Invalid title id " + title);
        const auto create = req.FindMember("CreateAccount");
        // Only a JSON true permits creation; a missing field, a string "true" or the number 1
        // counts as no.
        const bool mayCreate = create != req.MemberEnd() && create->value.IsBool() && create->value.GetBool();
        const bool device = method == "LoginWithAndroidDeviceID";
        const std::string key = member(req, device ? "AndroidDeviceId" : "CustomId");
        if (key.empty() || key.size() > 100)
            return fail(400, "InvalidParams", 1000, "Invalid input parameters", device ? "AndroidDeviceId" : "CustomId",
                        "The field is required and takes 1 to 100 characters.");
        return login(device ? "device" : "custom", key, mayCreate);
    }

    if (ticket.empty()) return fail(401, "NotAuthenticated", 1074, "This API method requires a valid session ticket");
    std::string playerId;
    {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(options_.clock().time_since_epoch()).count();
        // The comparison is strict, so a ticket is refused from the very second stored in expires.
        Stmt s(db_, "SELECT player_id FROM sessions WHERE ticket = ?1 AND expires > ?2");
        s.bind(1, ticket).bind(2, static_cast<long long>(now));
        if (s.row()) playerId = s.text(0);
    }
    // Unknown, forged and expired tickets alike.
    if (playerId.empty()) return fail(401, "InvalidSessionTicket", 1100, "The session ticket is invalid or expired");

    if (method == "GetTime") return ok(R"({"Time":")" + isoTime(options_.clock()) + "\"}");
    if (method == "UpdatePlayerStatistics") {
        auto it = req.FindMember("Statistics");
        if (it == req.MemberEnd() || !it->value.IsArray())
            return fail(400, "InvalidParams", 1000, "Invalid input parameters", "Statistics", "The Statistics field is required.");
        // An empty array passes through without writing and still answers 200.
        for (const auto& e : it->value.GetArray()) {
            const std::string name = member(e, "StatisticName");
            // The name test comes first for a reason: an entry that is not an object yields an
            // empty name, which stops the condition before HasMember, a call that is valid only on
            // objects. IsInt64 refuses fractions and also 5.0.
            if (name.empty() || !e.HasMember("Value") || !e["Value"].IsInt64())
                return fail(400, "InvalidParams", 1000, "Invalid input parameters", "Statistics",
                            "Each entry needs StatisticName and an integer Value.");
            // The latest value wins, not the highest. A first report of 10 stores version 0; a
            // following 7 replaces it and makes the version 1.
            Stmt up(db_, "INSERT INTO statistics(player_id, name, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(player_id, name) DO UPDATE SET value = excluded.value, version = version + 1");
            up.bind(1, playerId).bind(2, name).bind(3, static_cast<long long>(e["Value"].GetInt64())).run();
        }
        return ok("{}");
    }
    if (method == "GetPlayerStatistics") {
        rapidjson::StringBuffer buf;
        Writer w(buf);
        w.StartObject();
        w.Key("Statistics");
        w.StartArray();
        // Sorting by name gives a stable order between calls. A player without statistics gets an
        // empty array.
        Stmt q(db_, "SELECT name, value, version FROM statistics WHERE player_id = ?1 ORDER BY name");
        q.bind(1, playerId);
        while (q.row()) {
            w.StartObject();
            w.Key("StatisticName");
            str(w, q.text(0));
            w.Key("Value");
            w.Int64(q.integer(1));
            w.Key("Version");
            w.Int64(q.integer(2));
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
        return ok(std::string(buf.GetString(), buf.GetSize()));
    }
    if (method == "UpdateUserTitleDisplayName") {
        const std::string name = member(req, "DisplayName");
        // Counted in characters, not bytes.
        size_t chars = 0;
        // Skips UTF-8 continuation bytes, whose top two bits are 10. The letter é is C3 A9: C3
        // counts and A9 does not, giving 1. A missing name counts 0 and is refused below.
        for (unsigned char c : name) chars += (c & 0xC0) != 0x80;
        if (chars < 3 || chars > 25)
            return fail(400, "InvalidParams", 1000, "Invalid input parameters", "DisplayName",
                        "The field DisplayName must be a string with a minimum length of 3 and a maximum length of 25.");
        // The player's own row is left out, so saving the same name again succeeds. The comparison
        // is case-sensitive, so "Ann" and "ann" are different names.
        Stmt taken(db_, "SELECT 1 FROM accounts WHERE display_name = ?1 AND player_id <> ?2");
        taken.bind(1, name).bind(2, playerId);
        if (taken.row()) return fail(400, "NameNotAvailable", 1058, "Name not available");
        Stmt up(db_, "UPDATE accounts SET display_name = ?1 WHERE player_id = ?2");
        up.bind(1, name).bind(2, playerId).run();
        rapidjson::StringBuffer buf;
        Writer w(buf);
        w.StartObject();
        w.Key("DisplayName");
        str(w, name);
        w.EndObject();
        return ok(std::string(buf.GetString(), buf.GetSize()));
    }
    if (method == "UpdateAvatarUrl") {
        const std::string url = member(req, "ImageUrl");
        if (url.empty()) return fail(400, "InvalidParams", 1000, "Invalid input parameters", "ImageUrl", "The ImageUrl field is required.");
        Stmt up(db_, "UPDATE accounts SET avatar_url = ?1 WHERE player_id = ?2");
        up.bind(1, url).bind(2, playerId).run();
        return ok("{}");
    }
    if (method == "GetPlayerProfile") {
        std::string target = member(req, "PlayFabId");
        // Without a PlayFabId the caller gets their own profile; with one, that of the named
        // player.
        if (target.empty()) target = playerId;
        Stmt q(db_, "SELECT display_name, avatar_url, created, last_login FROM accounts WHERE player_id = ?1");
        q.bind(1, target);
        if (!q.row()) return fail(400, "AccountNotFound", 1001, "User not found");
        rapidjson::StringBuffer buf;
        Writer w(buf);
        w.StartObject();
        w.Key("PlayerProfile");
        w.StartObject();
        w.Key("PlayerId");
        str(w, target);
        // Tests the column type because text() would turn NULL into an empty string. A name or
        // avatar that was not set is left out of the profile instead of being sent empty.
        if (sqlite3_column_type(q.s, 0) != SQLITE_NULL) {
            w.Key("DisplayName");
            str(w, q.text(0));
        }
        if (sqlite3_column_type(q.s, 1) != SQLITE_NULL) {
            w.Key("AvatarUrl");
            str(w, q.text(1));
        }
        w.Key("Created");
        str(w, q.text(2));
        w.Key("LastLogin");
        str(w, q.text(3));
        w.EndObject();
        w.EndObject();
        return ok(std::string(buf.GetString(), buf.GetSize()));
    }
    if (method == "ExecuteCloudScript") {
        lock.unlock();  // cloud functions touch no table, so they run side by side
        return executeCloudScript(playerId, body);
    }
    return fail(404, "APINotFound", 1131, "No method named " + method);
}

// Called without dbMutex_, so it must not touch db_. A script that fails still answers 200, with
// the failure described inside the data.
BackendDevServer::Answer BackendDevServer::executeCloudScript(const std::string& playerId, const std::string& body) {
    rapidjson::Document req;
    // Encoding is not validated again because handle has already done so on the same text. A body
    // that is not an object would give an empty name and return before FindMember is reached.
    engine::parseJson(body, req);
    const std::string name = member(req, "FunctionName");
    if (name.empty())
        return fail(400, "InvalidParams", 1000, "Invalid input parameters", "FunctionName", "The FunctionName field is required.");
    std::string args;
    auto it = req.FindMember("FunctionParameter");
    // A missing parameter and an explicit null both leave args empty, which the runner passes to
    // the function as nil. Other values are written back to JSON text for the script's decoder.
    if (it != req.MemberEnd() && !it->value.IsNull()) {
        rapidjson::StringBuffer buf;
        Writer w(buf);
        it->value.Accept(w);
        args.assign(buf.GetString(), buf.GetSize());
    }
    CloudScriptLimits limits{options_.cloudInstructionLimit, options_.cloudMemoryLimit};
    if (options_.seed) {
        std::lock_guard<std::mutex> lock(rngMutex_);
        // The shift drops one bit so that the 64-bit draw fits a signed integer without turning
        // negative.
        limits.randomSeed = static_cast<int64_t>(rng_() >> 1);  // each call its own draws
    }
    // A new runner and Lua state serve each call, so globals set by one call are not seen by the
    // next, and edited script files take effect without a restart.
    CloudScriptRunner runner(options_.cloudFolder, limits);
    return ok(runner.run(name, args, playerId));
}

}  // namespace tools
