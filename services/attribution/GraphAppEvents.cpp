// Graph API app-event requests.
#include "services/attribution/GraphAppEvents.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/Log.h"
#include "engine/io/WebRequest.h"

namespace services::attribution {

// Turns app events into JSON text, holds them in memory and posts them from update, one per
// request. The log calls just append to pending_; the entry being sent stays at the front until
// its answer comes. A 2xx or 4xx answer removes it, and other results leave it there for another
// try after retrySeconds. Nothing is written to disk, so waiting events end with the object.
// Slashes at the end of the root are cut because update adds its own.
GraphAppEvents::GraphAppEvents(GraphAppEventsOptions options, HttpTransport* transport)
    : options_(std::move(options)), transport_(transport) {
    while (!options_.root.empty() && options_.root.back() == '/') options_.root.pop_back();
}

// A reply may come after this object is gone; the callback tests this flag before it touches a
// member.
GraphAppEvents::~GraphAppEvents() { *alive_ = false; }

std::string GraphAppEvents::eventJson(const std::string& name, std::optional<double> valueToSum,
                                      const AppEventParams& params) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key("_eventName");
    w.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    // A sum of 0 is still written; the key is left out just when no value was given.
    if (valueToSum) {
        w.Key("_valueToSum");
        w.Double(*valueToSum);
    }
    for (const auto& [k, v] : params) {
        w.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
        // The held type picks the JSON form: the integer 3 is written as 3, the string "3" keeps
        // its quotes.
        std::visit(
            [&w](const auto& x) {
                using X = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<X, std::string>) w.String(x.c_str(), static_cast<rapidjson::SizeType>(x.size()));
                else if constexpr (std::is_same_v<X, double>) w.Double(x);
                else if constexpr (std::is_same_v<X, int64_t>) w.Int64(x);
                else w.Bool(x);
            },
            v);
    }
    w.EndObject();
    return buf.GetString();
}

void GraphAppEvents::LogAppEvent(const std::string& name, std::optional<double> valueToSum, const AppEventParams& params) {
    // Events logged before the app id and client token are set are dropped, not held for later.
    if (!IsInitialized()) return;
    pending_.push_back(eventJson(name, valueToSum, params));
}

void GraphAppEvents::LogPurchase(double amount, const std::string& currency, const AppEventParams& params) {
    if (!IsInitialized()) return;
    AppEventParams p = params;
    // This replaces an fb_currency entry the caller may have put in params; the copy leaves the
    // caller's map alone.
    p["fb_currency"] = currency.empty() ? std::string("USD") : currency;
    pending_.push_back(eventJson("fb_mobile_purchase", amount, p));
}

void GraphAppEvents::update(double nowSeconds) {
    now_ = nowSeconds;
    if (!transport_ || inFlight_ || pending_.empty() || now_ < nextAttempt_) return;
    HttpRequest request;
    request.method = "POST";
    request.url = options_.root + "/" + options_.appId + "/activities";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    // The JSON is percent-encoded so that an & or = inside an event can't end the form field
    // early.
    request.body = "event=CUSTOM_APP_EVENTS&custom_events=" + engine::percentEncode("[" + pending_.front() + "]") +
                   "&application_tracking_enabled=1&advertiser_tracking_enabled=1";
    if (!options_.advertiserId.empty() && options_.advertiserId != "none")
        request.body += "&advertiser_id=" + engine::percentEncode(options_.advertiserId);
    request.body += "&access_token=" + engine::percentEncode(options_.appId + "|" + options_.clientToken);
    // Set before send, so a transport that answers within the call can clear it; set afterwards,
    // it would stay true and block later sends.
    inFlight_ = true;
    std::weak_ptr<bool> alive = alive_;
    transport_->send(std::move(request), [this, alive](HttpReply& r) {
        auto a = alive.lock();
        if (!a || !*a) return;
        inFlight_ = false;
        if (r.status >= 200 && r.status < 300) {
            // The front is still the entry that was sent: new events join at the back and one
            // request runs at a time.
            pending_.pop_front();
        } else if (r.status >= 400 && r.status < 500) {
            // The server's answer says why; it never carries the token into the log.
            std::string why = r.body.substr(0, 512);
            // find matches an empty string at once, so without this test an empty token would keep
            // the loop running forever.
            if (!options_.clientToken.empty())
                for (size_t at; (at = why.find(options_.clientToken)) != std::string::npos;)
                    why.replace(at, options_.clientToken.size(), "***");
            engine::Log::error("FaceBookSDKAppEvent: app event dropped, the server refused it (HTTP " +
                               std::to_string(r.status) + ": " + why + ")");
            pending_.pop_front();
        } else {
            // Counted from the latest update: with now_ at 100 and a delay of 5, sending resumes
            // at 105.
            nextAttempt_ = now_ + options_.retrySeconds;
        }
    });
}

}  // namespace services::attribution
