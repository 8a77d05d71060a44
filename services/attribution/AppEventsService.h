// The social network's app events as the host sees them: named events with parameters of any
// plain type, and purchases.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace services::attribution {

using AppEventValue = std::variant<std::string, double, int64_t, bool>;
using AppEventParams = std::map<std::string, AppEventValue>;

class AppEventsService {
public:
    virtual ~AppEventsService() = default;
    virtual bool IsInitialized() const = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum, const AppEventParams& params) = 0;
    // An empty currency is the library's default.
    virtual void LogPurchase(double amount, const std::string& currency, const AppEventParams& params) = 0;
    virtual void update(double nowSeconds) = 0;
};

}  // namespace services::attribution
