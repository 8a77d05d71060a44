// The desktop HTTP transport: the engine's web requests, polled on the frame loop. Requests
// still running when the transport goes are aborted and their replies never delivered.
#pragma once
#include <memory>
#include <set>
#include <string>

#include "services/http/HttpTransport.h"

namespace engine {
class WebRequest;
}

namespace services {

class WebRequestTransport : public HttpTransport {
public:
    WebRequestTransport() = default;
    ~WebRequestTransport() override;
    WebRequestTransport(const WebRequestTransport&) = delete;
    WebRequestTransport& operator=(const WebRequestTransport&) = delete;

    // An extra trusted CA file for every request that names none of its own (tests).
    void setCaFile(std::string path) { caFile_ = std::move(path); }
    void send(HttpRequest request, ReplyFn onReply) override;
    size_t runningCount() const { return running_.size(); }

private:
    std::string caFile_;
    std::set<std::shared_ptr<engine::WebRequest>> running_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace services
