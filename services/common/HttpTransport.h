// The HTTP requests a service layer sends: a method, headers and a body, answered once on the
// frame loop. The host gives the layers one over the engine's web requests; tests give a fake.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace services {

struct HttpRequest {
    std::string method = "POST";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

struct HttpResponse {
    long status = 0;     // 0: no answer arrived (network failure)
    std::string body;
    std::string error;   // what went wrong in transport, when status is 0
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // `done` is called exactly once, on the frame loop (possibly before send returns).
    virtual void send(HttpRequest request, std::function<void(const HttpResponse&)> done) = 0;
};

}  // namespace services
