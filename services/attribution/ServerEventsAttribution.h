// The desktop attribution library: in-app events go to the attribution service's server-to-server
// endpoint, POST {root}/inappevent/{app id}, queued durably and sent one at a time in order,
// retried with growing delays while the network or the server fails. Conversion data comes from
// a setting, since that protocol gives none.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "services/attribution/AttributionEventQueue.h"
#include "services/attribution/AttributionService.h"
#include "services/http/HttpTransport.h"

namespace services::attribution {

struct ServerEventsOptions {
    std::string root;              // the service's server root, without the path
    std::string storePath;         // the event queue database
    std::string customerUserId;
    std::string advertisingId;
    std::string conversionData;    // JSON text; empty: the failure notice
    double firstRetrySeconds = 2;
    double maxRetrySeconds = 300;
    size_t maxEventValueBytes = 1024;
    size_t maxBodyBytes = 1024;       // the whole request: the service's payload limit
    double deadLetterDays = 30;       // refused events are kept this long for reading back
    std::function<int64_t()> nowMilliseconds;  // wall clock (UTC ms); default the system clock
};

class ServerEventsAttribution : public AttributionService {
public:
    // `transport` is not owned and may be null (events then wait in the queue).
    ServerEventsAttribution(ServerEventsOptions options, HttpTransport* transport);
    ~ServerEventsAttribution() override;

    void setIsDebug(bool on) override { debug_ = on; }
    void initSDK(const std::string& devKey, const std::string& appId, ConversionDataListener* listener) override;
    void setListener(ConversionDataListener* listener) override { listener_ = listener; }
    void startSDK() override;
    void sendEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues) override;
    void update(double nowSeconds) override;

    void setTransport(HttpTransport* transport) { transport_ = transport; }
    int64_t queuedCount() { return queue_.size(); }
    bool sending() const { return inFlight_; }
    // The server refused the developer key; events wait until initSDK gives another one.
    bool pausedForKey() const { return keyRefused(); }
    double nextAttemptAt() const { return nextAttempt_; }
    const std::string& attributionId() const { return appsflyerId_; }
    AttributionEventQueue& queue() { return queue_; }

    // "yyyy-MM-dd HH:mm:ss.SSS" in UTC.
    static std::string formatEventTime(int64_t utcMilliseconds);

private:
    void answered(int64_t seq, HttpReply& response);
    bool keyRefused() const { return !refusedKey_.empty() && refusedKey_ == devKey_; }

    ServerEventsOptions options_;
    HttpTransport* transport_;
    AttributionEventQueue queue_;
    ConversionDataListener* listener_ = nullptr;
    std::string devKey_, appId_, appsflyerId_;
    std::string refusedKey_;  // the key the server refused (401/403): nothing is sent with it
    bool debug_ = false, started_ = false, conversionPending_ = false, inFlight_ = false;
    double now_ = 0, nextAttempt_ = 0, backoff_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace services::attribution
