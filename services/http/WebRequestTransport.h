// The desktop HTTP transport: the engine's web requests, polled on the frame loop.
#pragma once
#include "services/http/HttpTransport.h"

namespace services {

class WebRequestTransport : public HttpTransport {
public:
    void send(HttpRequest request, ReplyFn onReply) override;
};

}  // namespace services
