// The desktop app-events layer: events go to the Graph API's app-events endpoint
// (POST {root}/{app id}/activities), one request at a time, retried while the network fails.
#pragma once
#include <deque>
#include <memory>
#include <string>

#include "services/attribution/AppEventsService.h"
#include "services/http/HttpTransport.h"

namespace services::attribution {

struct GraphAppEventsOptions {
    std::string root;          // the Graph API root
    std::string appId;         // empty: not initialised
    std::string clientToken;   // part of the app access token; never logged
    std::string advertiserId;  // "none" or empty: not sent
    double retrySeconds = 5;
};

class GraphAppEvents : public AppEventsService {
public:
    GraphAppEvents(GraphAppEventsOptions options, HttpTransport* transport);
    ~GraphAppEvents() override;

    bool IsInitialized() const override { return !options_.appId.empty() && !options_.clientToken.empty(); }
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum, const AppEventParams& params) override;
    void LogPurchase(double amount, const std::string& currency, const AppEventParams& params) override;
    void update(double nowSeconds) override;

    size_t pendingCount() const { return pending_.size(); }
    void setTransport(HttpTransport* transport) { transport_ = transport; }
    // The custom_events JSON array entry of one event.
    static std::string eventJson(const std::string& name, std::optional<double> valueToSum, const AppEventParams& params);

private:
    GraphAppEventsOptions options_;
    HttpTransport* transport_;
    std::deque<std::string> pending_;  // custom_events entries
    bool inFlight_ = false;
    double now_ = 0, nextAttempt_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace services::attribution
