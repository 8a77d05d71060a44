// The attribution library as the host sees it: debug logging, start-up with the developer key
// and a conversion-data listener, and named in-app events with text values.
#pragma once
#include <map>
#include <string>

namespace services::attribution {

// Called on the frame loop.
class ConversionDataListener {
public:
    virtual ~ConversionDataListener() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual void setIsDebug(bool on) = 0;
    // `listener` may be null; clear it with setListener(nullptr) before it goes away.
    virtual void initSDK(const std::string& devKey, const std::string& appId, ConversionDataListener* listener) = 0;
    virtual void setListener(ConversionDataListener* listener) = 0;
    virtual void startSDK() = 0;
    virtual void sendEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues) = 0;
    // Frame loop: moves queued work on (sending, retries, conversion data).
    virtual void update(double nowSeconds) = 0;
    // The library's own log line.
    static void AFLog(const std::string& method, const std::string& text);

    // A developer key is 22 letters and digits.
    static bool isValidDevKey(const std::string& key);
};

}  // namespace services::attribution
