// HTTP requests of the service layers over engine::WebRequest.
#include "services/http/WebRequestTransport.h"

#include "engine/io/WebRequest.h"

namespace services {

void WebRequestTransport::send(HttpRequest request, ReplyFn onReply) {
    auto r = request.method == "POST" ? engine::WebRequest::post(request.url, std::move(request.body))
                                      : engine::WebRequest::get(request.url);
    bool headersOk = true;
    for (auto& [name, value] : request.headers) headersOk = r->setRequestHeader(name, value) && headersOk;
    r->setMaxBodyBytes(request.maxAnswerBytes);
    if (!request.caFile.empty()) r->setCaFile(request.caFile);
    r->setOnFinished([onReply = std::move(onReply), headersOk](engine::WebRequest& done) {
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
        onReply(reply);
    });
    r->send();
}

}  // namespace services
