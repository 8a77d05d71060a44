// The HTTP seam of the service layers: one request out, one reply back on the frame loop. The
// desktop implementation rides the engine's web requests; tests may put any other behind it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace services {

struct HttpRequest {
    std::string method = "GET";  // GET, HEAD, POST, PUT or DELETE
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int64_t maxAnswerBytes = int64_t(16) << 20;  // a longer answer fails instead of filling memory
    std::string caFile;  // extra trusted CA (tests); empty: the system's store only
};

struct HttpReply {
    long status = 0;         // 0 when no answer arrived
    int transportCode = 0;   // non-zero: the transfer failed (no usable answer)
    std::string transportError;
    std::string body;
    std::string contentType;
};

class HttpTransport {
public:
    using ReplyFn = std::function<void(HttpReply&)>;
    virtual ~HttpTransport() = default;
    // Starts the request; `onReply` runs exactly once, on the frame loop (inside send() only when
    // the request cannot start at all).
    virtual void send(HttpRequest request, ReplyFn onReply) = 0;
};

}  // namespace services
