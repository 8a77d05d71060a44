// Service-layer HTTP over the engine's web requests (polled by the frame loop).
#pragma once
#include <memory>
#include <set>
#include <string>

#include "services/common/HttpTransport.h"

namespace engine {
class WebRequest;
}

namespace services {

class WebRequestTransport : public HttpTransport {
public:
    WebRequestTransport() = default;
    ~WebRequestTransport() override;  // aborts what is still running; their answers are not delivered
    // An extra trusted CA file (tests); empty: the system's.
    void setCaFile(std::string path) { caFile_ = std::move(path); }
    void send(HttpRequest request, std::function<void(const HttpResponse&)> done) override;
    size_t runningCount() const { return running_.size(); }

private:
    std::string caFile_;
    std::set<std::shared_ptr<engine::WebRequest>> running_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace services
