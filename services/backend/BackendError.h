// An error answer of the game back-end, or a failure to get one (code 0 for the transport).
#pragma once
#include <map>
#include <string>
#include <vector>

namespace backend {

struct BackendError {
    std::string apiEndpoint;   // "/Client/GetTime"
    long httpCode = 0;         // 0: no answer (transport failure)
    std::string httpStatus;    // "BadRequest"
    std::string error;         // the service's error name, "NameNotAvailable"
    int errorCode = 0;         // the service's numeric code, 1058
    std::string errorMessage;
    std::map<std::string, std::vector<std::string>> errorDetails;
    double retryAfterSeconds = -1;  // given with 429 answers; -1: absent

    // The full text form for logs: endpoint, name, codes, message and every detail.
    std::string GenerateErrorReport() const;
};

}  // namespace backend
