// Event bodies, the send loop, retries and conversion data of the desktop attribution library.
#include "services/attribution/ServerEventsAttribution.h"

#include <chrono>
#include <ctime>
#include <random>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/Log.h"

namespace services::attribution {
namespace {

// Builds in-app events as JSON request bodies, stores them in the SQLite queue and sends the
// oldest one from update. Events may be queued before startSDK, but update sends nothing until it
// has been called. The row's seq ties a reply to its event, and answered then deletes the event,
// moves it to the dead letters, holds the queue for a new key or plans a retry. Two clocks are in
// use: wall-clock milliseconds stamp events and dead letters, while the seconds passed to update
// time the retries.
int64_t systemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string toJson(const std::map<std::string, std::string>& values) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    for (const auto& [k, v] : values) {
        w.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
        w.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
    }
    w.EndObject();
    return buf.GetString();
}

// A 4xx answer other than a timeout or throttling will not change when sent again.
bool permanentFailure(long status) { return status >= 400 && status < 500 && status != 408 && status != 429; }

}  // namespace

ServerEventsAttribution::ServerEventsAttribution(ServerEventsOptions options, HttpTransport* transport)
    : options_(std::move(options)), transport_(transport), queue_(options_.storePath) {
    // The clock must be in place before the id and the pruning below call it.
    if (!options_.nowMilliseconds) options_.nowMilliseconds = systemMilliseconds;
    while (!options_.root.empty() && options_.root.back() == '/') options_.root.pop_back();
    // The id is made once per database and read back on later starts, so events from different
    // runs carry the same one.
    appsflyerId_ = queue_.meta("appsflyer_id");
    if (appsflyerId_.empty()) {
        std::random_device rd;
        // Both bounds have 19 digits, so the random part has a fixed length, and the upper one
        // still fits in 64 unsigned bits.
        std::uniform_int_distribution<uint64_t> digits(1000000000000000000ull, 9999999999999999999ull);
        appsflyerId_ = std::to_string(options_.nowMilliseconds()) + "-" + std::to_string(digits(rd));
        queue_.setMeta("appsflyer_id", appsflyerId_);
    }
    backoff_ = options_.firstRetrySeconds;
    // 30 days give 2,592,000,000 ms, more than a signed 32-bit integer holds. Old letters are
    // pruned here, at construction, and not while the library runs.
    const int64_t kept = static_cast<int64_t>(options_.deadLetterDays * 86400000.0);
    queue_.pruneDeadLetters(options_.nowMilliseconds() - kept);
}

// Makes a reply that arrives later return without calling answered on a destroyed object.
ServerEventsAttribution::~ServerEventsAttribution() { *alive_ = false; }

std::string ServerEventsAttribution::formatEventTime(int64_t ms) {
    // Splits off whole seconds for the calendar fields; the remainder becomes the fraction. 1500
    // gives 1 s and 500 ms, written as 1970-01-01 00:00:01.500.
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char out[64];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return out;
}

void ServerEventsAttribution::initSDK(const std::string& devKey, const std::string& appId,
                                      ConversionDataListener* listener) {
    // A different key ends the pause after a refusal, because keyRefused compares the two keys;
    // giving the same key again leaves sending stopped.
    devKey_ = devKey;
    appId_ = appId;
    listener_ = listener;
}

void ServerEventsAttribution::startSDK() {
    // A second call changes nothing, so the conversion notice is not raised again.
    if (started_) return;
    started_ = true;
    conversionPending_ = true;
    if (debug_) AFLog("startSDK", "events queued: " + std::to_string(queue_.size()));
}

void ServerEventsAttribution::sendEvent(const std::string& eventName,
                                        const std::map<std::string, std::string>& eventValues) {
    // The values become JSON text that is then stored as a string inside the body, so their quotes
    // are escaped a second time: {"a":"1"} is 9 bytes here and 13 in the body. That is why the
    // finished body has its own size check.
    const std::string value = toJson(eventValues);
    if (value.size() > options_.maxEventValueBytes) {
        engine::Log::error("AppsFlyer: event \"" + eventName + "\" refused: its value is " +
                           std::to_string(value.size()) + " bytes, over the " +
                           std::to_string(options_.maxEventValueBytes) + "-byte limit");
        return;
    }
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    auto field = [&w](const char* key, const std::string& v) {
        w.Key(key);
        w.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
    };
    w.StartObject();
    field("appsflyer_id", appsflyerId_);
    field("customer_user_id", options_.customerUserId);
    field("eventName", eventName);
    field("eventValue", value);
    // The time is fixed when the event is queued, so one sent much later still tells when it
    // happened.
    field("eventTime", formatEventTime(options_.nowMilliseconds()));
    field("af_events_api", "true");
    field("advertising_id", options_.advertisingId);
    w.EndObject();
    if (buf.GetSize() > options_.maxBodyBytes) {
        engine::Log::error("AppsFlyer: event \"" + eventName + "\" refused: its request is " +
                           std::to_string(buf.GetSize()) + " bytes, over the service's " +
                           std::to_string(options_.maxBodyBytes) + "-byte limit");
        return;
    }
    if (!queue_.push(buf.GetString())) {
        engine::Log::error("AppsFlyer: event \"" + eventName + "\" could not be queued");
        return;
    }
    if (debug_) AFLog("sendEvent", eventName + " queued");
}

void ServerEventsAttribution::update(double nowSeconds) {
    now_ = nowSeconds;
    if (!started_) return;
    if (conversionPending_) {
        // Cleared before the call, so a listener that calls update again gets no second notice. It
        // is cleared without a listener too, so one set after this point is not told.
        conversionPending_ = false;
        if (listener_) {
            if (!options_.conversionData.empty()) listener_->onConversionDataSuccess(options_.conversionData);
            else listener_->onConversionDataFail("no conversion data on this platform");
        }
    }
    // These tests come before the database read, so a waiting library does not query the queue on
    // each frame.
    if (!transport_ || inFlight_ || now_ < nextAttempt_ || keyRefused()) return;
    auto event = queue_.front();
    if (!event) return;
    // Counted before sending, so a try cut off by the program's end is counted as well.
    queue_.noteAttempt(event->seq);
    HttpRequest request;
    request.method = "POST";
    request.url = options_.root + "/inappevent/" + appId_;
    request.headers = {{"authentication", devKey_}, {"Content-Type", "application/json"}};
    request.body = event->body;
    // Must precede send, since a transport may answer within the call and answered clears the
    // flag.
    inFlight_ = true;
    std::weak_ptr<bool> alive = alive_;
    const int64_t seq = event->seq;
    transport_->send(std::move(request), [this, alive, seq](HttpReply& r) {
        if (auto a = alive.lock(); a && *a) answered(seq, r);
    });
}

void ServerEventsAttribution::answered(int64_t seq, HttpReply& r) {
    inFlight_ = false;
    // The answer goes into the log and the dead letters; a server echoing the key must not put it there.
    if (!devKey_.empty())
        for (size_t at; (at = r.body.find(devKey_)) != std::string::npos;) r.body.replace(at, devKey_.size(), "***");
    if (r.status >= 200 && r.status < 300) {
        queue_.remove(seq);
        // One delivery ends the backoff: the next event may go on the next update, and a new
        // failure starts again from the first delay.
        backoff_ = options_.firstRetrySeconds;
        nextAttempt_ = 0;
        if (debug_) AFLog("sendEvent", "delivered");
        return;
    }
    // Tested before permanentFailure, which also matches 401 and 403 and would move good events to
    // the dead letters one after another. The refused key is kept in memory, so a restart tries it
    // again.
    if (r.status == 401 || r.status == 403) {
        // The key, not the event: every event would be refused alike, so all of them wait.
        refusedKey_ = devKey_;
        engine::Log::error("AppsFlyer: the server refused the developer key (HTTP " + std::to_string(r.status) + ": " +
                           r.body.substr(0, 512) + "); " + std::to_string(queue_.size()) +
                           " events are kept and sending stops until the key changes or the app restarts");
        return;
    }
    // A 400 ends here, while 408, 429 and 5xx go on to the retry below. No delay is set, so the
    // event behind this one can go on the next update.
    if (permanentFailure(r.status)) {
        const std::string answer = r.body.substr(0, 4096);
        queue_.moveToDeadLetters(seq, r.status, answer, options_.nowMilliseconds());
        engine::Log::error("AppsFlyer: event moved to the dead letters, the server refused it (HTTP " +
                           std::to_string(r.status) + ": " + answer + ")");
        return;
    }
    // Status 0 stands for no HTTP answer, so the transport's own error text is used if it gave
    // one.
    const std::string why = r.status ? "HTTP " + std::to_string(r.status) : (r.transportError.empty() ? "no answer" : r.transportError);
    engine::Log::warning("AppsFlyer: sending an event failed (" + why + "); retrying in " +
                         std::to_string(static_cast<int>(backoff_)) + " s");
    // The current delay is used before it is doubled, so the wait matches the one just logged.
    // With the defaults the waits run 2, 4, 8 and so on to 256, then stay at 300 seconds.
    nextAttempt_ = now_ + backoff_;
    backoff_ = std::min(backoff_ * 2, options_.maxRetrySeconds);
}

}  // namespace services::attribution
