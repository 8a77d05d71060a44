// The attribution library's shared helpers.
#include "services/attribution/AttributionService.h"

#include <cctype>

#include "engine/core/Log.h"

namespace services::attribution {

// Gives log lines a common prefix and checks the form of a developer key.
void AttributionService::AFLog(const std::string& method, const std::string& text) {
    engine::Log::info("AppsFlyer: " + method + ": " + text);
}

bool AttributionService::isValidDevKey(const std::string& key) {
    if (key.size() != 22) return false;
    // Reading as unsigned char matters: isalnum() is undefined for negative values other than EOF.
    for (unsigned char c : key)
        if (!std::isalnum(c)) return false;
    return true;
}

}  // namespace services::attribution
