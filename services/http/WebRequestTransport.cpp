// HTTP requests of the service layers over engine::WebRequest.
#include "services/http/WebRequestTransport.h"

#include "engine/io/WebRequest.h"

namespace services {

WebRequestTransport::~WebRequestTransport() {
    *alive_ = false;
    for (const auto& r : running_) {
        r->setOnFinished({});
        r->abort();
    }
}

void WebRequestTransport::send(HttpRequest request, ReplyFn onReply) {
    engine::WebMethod method = engine::WebMethod::Get;
    if (request.method == "POST") method = engine::WebMethod::Post;
    else if (request.method == "PUT") method = engine::WebMethod::Put;
    else if (request.method == "DELETE") method = engine::WebMethod::Delete;
    else if (request.method == "HEAD") method = engine::WebMethod::Head;
    auto r = engine::WebRequest::create(method, request.url);
    bool headersOk = true;
    for (auto& [name, value] : request.headers) headersOk = r->setRequestHeader(name, value) && headersOk;
    if (method == engine::WebMethod::Post || method == engine::WebMethod::Put) r->setBody(std::move(request.body));
    r->setMaxBodyBytes(request.maxAnswerBytes);
    const std::string& ca = request.caFile.empty() ? caFile_ : request.caFile;
    if (!ca.empty()) r->setCaFile(ca);
    running_.insert(r);
    std::weak_ptr<bool> alive = alive_;
    r->setOnFinished([this, alive, onReply = std::move(onReply), headersOk](engine::WebRequest& done) {
        auto a = alive.lock();
        if (!a || !*a) return;
        HttpReply reply;
        reply.status = done.responseCode();
        reply.transportCode = done.transportCode();
        reply.body = done.text();
        reply.contentType = done.responseHeader("Content-Type").value_or("");
        // A request that ended without a usable answer (transport error, refused header, a body
        // over the limit) carries its error text; an HTTP error status is an answer.
        const bool answered = done.transportCode() == 0 && done.responseCode() != 0 && headersOk;
        if (!answered) {
            if (reply.transportCode == 0) reply.transportCode = -1;
            reply.transportError = done.error().empty() ? "the request failed" : done.error();
        }
        auto self = done.shared_from_this();  // keeps the request alive through the reply
        running_.erase(self);
        if (onReply) onReply(reply);
    });
    r->send();
}

}  // namespace services
