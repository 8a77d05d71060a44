// Service requests as engine web requests.
#include "services/common/WebRequestTransport.h"

#include "engine/io/WebRequest.h"

namespace services {

// Turns an HttpRequest into an engine web request, holds it in running_ until it finishes, then
// hands the caller its status, body and error text. send() registers each request before starting
// it, and the finish handler takes it out again. The destructor clears alive_ and detaches each
// handler before aborting, so a late finish touches nothing of the destroyed transport.
WebRequestTransport::~WebRequestTransport() {
    *alive_ = false;
    for (const auto& r : running_) {
        r->setOnFinished({});
        r->abort();
    }
}

void WebRequestTransport::send(HttpRequest request, std::function<void(const HttpResponse&)> done) {
    engine::WebMethod method = engine::WebMethod::Post;
    if (request.method == "GET") method = engine::WebMethod::Get;
    else if (request.method == "PUT") method = engine::WebMethod::Put;
    else if (request.method == "DELETE") method = engine::WebMethod::Delete;
    auto r = engine::WebRequest::create(method, request.url);
    std::string contentType;
    for (auto& [name, value] : request.headers) {
        // The content type is held back because setBody takes it together with the body.
        if (name == "Content-Type") contentType = value;
        else r->setRequestHeader(name, value);
    }
    if (method == engine::WebMethod::Post || method == engine::WebMethod::Put)
        r->setBody(std::move(request.body), contentType);
    if (!caFile_.empty()) r->setCaFile(caFile_);
    running_.insert(r);
    std::weak_ptr<bool> alive = alive_;
    r->setOnFinished([this, alive, done = std::move(done)](engine::WebRequest& w) {
        auto a = alive.lock();
        if (!a || !*a) return;
        HttpResponse out;
        out.status = w.responseCode();
        out.body = w.text();
        if (out.status == 0) out.error = w.error().empty() ? "no answer" : w.error();
        // Holds the request while its own handler still runs, since the erase drops the
        // transport's reference.
        auto self = w.shared_from_this();
        running_.erase(self);
        if (done) done(out);
    });
    r->send();
}

}  // namespace services
