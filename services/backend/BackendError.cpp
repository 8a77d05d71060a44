// Text form of a back-end error record.
#include "services/backend/BackendError.h"

#include <cstdio>

namespace backend {

// Builds a log text from the record, leaving out optional parts that were not given. A transport
// failure reads "/Client/GetTime: ConnectionError (0), HTTP 0: no answer from the server".
std::string BackendError::GenerateErrorReport() const {
    std::string out = apiEndpoint + ": " + (error.empty() ? "Error" : error) + " (" + std::to_string(errorCode) + "), HTTP " +
                      std::to_string(httpCode);
    if (!httpStatus.empty()) out += " " + httpStatus;
    out += ": " + errorMessage;
    // Negative means absent, so a wait of 0 is still printed.
    if (retryAfterSeconds >= 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", retryAfterSeconds);
        out += std::string("; retry after ") + buf + " s";
    }
    for (const auto& [field, messages] : errorDetails) {
        out += "\n" + field + ":";
        for (const auto& m : messages) out += " " + m;
    }
    return out;
}

}  // namespace backend
