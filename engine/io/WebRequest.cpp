// A web request's own state and the libcurl callbacks that fill it. The multi handle that
// drives it lives in WebRequestSystem.cpp.
#include "engine/io/WebRequest.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/io/BackgroundFileWriter.h"
#include "engine/io/WebRequestSystem.h"

namespace engine {

struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::unique_ptr<BackgroundFileWriter> file;  // file downloads: written and hashed off this thread
    bool paused = false;                          // the file writer is behind; curl holds the data
    bool awaitingAnswer = false;   // a request went out and no answer byte has come back yet
    bool resendRefused = false;    // curl wanted to send it again on a fresh connection
    std::string writeError;
    char errbuf[CURL_ERROR_SIZE] = {};
    ~Transfer() {
        // Left to the member's own destruction, the writer would go only after this body had
        // already freed the curl handle.
        file.reset();
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

WebRequest::TextureDecoder textureDecoder = nullptr;

bool iequals(std::string_view a, std::string_view b) {
    // Sizes are compared first because this form of std::equal reads as many characters from b as
    // a has. The casts matter since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // Header lines arrive with their line ending, so CR and LF are stripped here too; the blank
    // line that closes the headers becomes empty.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool isHeaderToken(std::string_view name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        // Letters, digits and the listed marks pass. "X-Id" is accepted, while "X Id" and "X:"
        // fail on the space and the colon.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
        if (!ok) return false;
    }
    return true;
}

}  // namespace

const char* webMethodName(WebMethod method) {
    switch (method) {
        case WebMethod::Get: return "GET";
        case WebMethod::Head: return "HEAD";
        case WebMethod::Post: return "POST";
        case WebMethod::Put: return "PUT";
        case WebMethod::Delete: return "DELETE";
    }
    return "GET";
}

WebRequest::WebRequest(WebMethod method, std::string url)
    : method_(method), url_(std::move(url)), resendOnDrop_(method == WebMethod::Get || method == WebMethod::Head) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::create(WebMethod method, std::string url) {
    // The constructor is private, so std::make_shared could not reach it. Shared ownership is
    // required because send() calls shared_from_this().
    return std::shared_ptr<WebRequest>(new WebRequest(method, std::move(url)));
}
std::shared_ptr<WebRequest> WebRequest::get(std::string url) { return create(WebMethod::Get, std::move(url)); }
std::shared_ptr<WebRequest> WebRequest::head(std::string url) { return create(WebMethod::Head, std::move(url)); }
std::shared_ptr<WebRequest> WebRequest::post(std::string url, std::string body, std::string contentType) {
    auto r = create(WebMethod::Post, std::move(url));
    r->setBody(std::move(body), std::move(contentType));
    return r;
}
std::shared_ptr<WebRequest> WebRequest::put(std::string url, std::string body, std::string contentType) {
    auto r = create(WebMethod::Put, std::move(url));
    r->setBody(std::move(body), std::move(contentType));
    return r;
}
std::shared_ptr<WebRequest> WebRequest::del(std::string url) { return create(WebMethod::Delete, std::move(url)); }
std::shared_ptr<WebRequest> WebRequest::getTexture(std::string url) {
    auto r = create(WebMethod::Get, std::move(url));
    r->setDecodeTexture();
    return r;
}
std::shared_ptr<WebRequest> WebRequest::downloadToFile(std::string url, std::string path) {
    auto r = create(WebMethod::Get, std::move(url));
    r->setDownloadPath(std::move(path));
    return r;
}

bool WebRequest::setRequestHeader(std::string name, std::string value) {
    std::string why;
    if (!isHeaderToken(name)) why = "request header name '" + name + "' is not a token";
    else if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        why = "request header '" + name + "' refused: its value holds a line break";
    if (!why.empty()) {
        // The first refusal is kept and later ones do not overwrite it; send() reports it instead
        // of starting the transfer.
        if (refused_.empty()) refused_ = std::move(why);
        return false;
    }
    // Remembered so that prepare() does not add a second Content-Type from bodyContentType_.
    if (iequals(name, "Content-Type")) hasContentType_ = true;
    // "Name;" is curl's way of sending a header with an empty value ("Name:" would drop it).
    requestHeaders_.push_back(value.empty() ? name + ";" : name + ": " + value);
    return true;
}

void WebRequest::setBody(std::string body, std::string contentType) {
    requestBody_ = std::move(body);
    bodyContentType_ = std::move(contentType);
    hasBody_ = true;
}

void WebRequest::setDownloadPath(std::string path) {
    filePath_ = std::move(path);
    // There is one answer kind per request, so whichever of setDownloadPath() and
    // setDecodeTexture() is called last decides.
    answer_ = WebAnswer::File;
}

void WebRequest::setDecodeTexture() { answer_ = WebAnswer::Texture; }
void WebRequest::setTextureDecoder(TextureDecoder decoder) { textureDecoder = decoder; }

void WebRequest::setResumeFrom(int64_t offset, std::string validator) {
    resumeFrom_ = std::max<int64_t>(0, offset);
    resumeValidator_ = std::move(validator);
}

float WebRequest::progress() const {
    if (done_) return 1.0f;
    // Covers both the unknown length, -1, and a length of 0, which would otherwise be a division
    // by zero.
    if (contentLength_ <= 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(downloaded_) / static_cast<double>(contentLength_)));
}

std::optional<std::string> WebRequest::responseHeader(std::string_view name) const {
    // When a header was sent more than once, the first one received is returned; responseHeaders()
    // holds them all.
    for (const auto& [k, v] : headers_)
        if (iequals(k, name)) return v;
    return std::nullopt;
}

std::shared_ptr<WebRequest> WebRequest::send(WebRequestSystem* system) {
    auto self = shared_from_this();
    // A second send() changes nothing, and neither does sending a request that was aborted
    // beforehand, since abort() already marked it done.
    if (sent_ || done_) return self;
    sent_ = true;
    if (!refused_.empty()) {
        // The finish callback runs inside send() on this path and the next failure path, so it has
        // to be set before sending.
        finish(false, refused_);
        return self;
    }
    if (!system) system = WebRequestSystem::of();
    if (!system) {
        finish(false, "no web request system is running");
        return self;
    }
    system->start(self);
    return self;
}

void WebRequest::abort() {
    if (done_) return;
    // An attached request is in the system's hands, so the system carries out the abort; one that
    // is not attached can be settled right here.
    if (system_) system_->abort(*this);
    else finish(false, "aborted");
}

void WebRequest::finish(bool success, std::string error) {
    if (done_) return;
    const bool wroteFile = answer_ == WebAnswer::File && transfer_ && transfer_->file;
    // A partial file that is kept holds everything that arrived, not only what was written.
    if (!success && wroteFile && keepPartial_) transfer_->file->wait();
    transfer_.reset();  // joins the file writer's workers: nothing writes after this
    if (!success && wroteFile && !keepPartial_) std::remove(filePath_.c_str());
    system_ = nullptr;
    done_ = true;
    success_ = success;
    error_ = std::move(error);
    if (auto cb = std::move(onFinished_)) cb(*this);
}

std::string percentEncode(std::string_view text, std::string_view alsoKeep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Bytes are taken as unsigned so that the shift below gives an index from 0 to 15: 0xC3
    // becomes hex[12] and hex[3], written "%C3". A signed char could index before the table.
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || alsoKeep.find(static_cast<char>(c)) != std::string_view::npos) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

bool validateCertificate(std::span<const uint8_t> certificate, const std::string& extraCaFile, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    X509* cert = nullptr;
    // PEM is tried first and raw DER second, so the caller need not say which form the bytes have.
    // The BIO reads the buffer in place, without copying it.
    if (BIO* bio = BIO_new_mem_buf(certificate.data(), static_cast<int>(certificate.size()))) {
        cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
    }
    if (!cert) {
        // d2i_X509 advances the pointer it is given, so it gets a local one.
        const unsigned char* p = certificate.data();
        cert = d2i_X509(nullptr, &p, static_cast<long>(certificate.size()));
    }
    // A failed PEM attempt leaves entries in the thread's OpenSSL error queue, even if DER then
    // works; later OpenSSL users on this thread could mistake them for their own.
    ERR_clear_error();
    if (!cert) return fail("not a certificate");
    X509_STORE* store = X509_STORE_new();
    X509_STORE_set_default_paths(store);
    if (!extraCaFile.empty()) X509_STORE_load_locations(store, extraCaFile.c_str(), nullptr);
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    // The null argument means no intermediate certificates are supplied, so each issuer has to be
    // found through the store.
    bool ok = ctx && X509_STORE_CTX_init(ctx, store, cert, nullptr) == 1;
    if (ok) {
        X509_STORE_CTX_set_purpose(ctx, X509_PURPOSE_SSL_SERVER);
        ok = X509_verify_cert(ctx) == 1;
        if (!ok && error) *error = X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx));
    }
    // The context refers to the store and the certificate without owning them, so it is released
    // before both.
    X509_STORE_CTX_free(ctx);
    X509_STORE_free(store);
    X509_free(cert);
    ERR_clear_error();
    return ok;
}

// ---- curl side, used by WebRequestSystem ----

namespace webrequest_detail {

// The request's own certificate check, after OpenSSL's standard chain validation.
int verifyChain(X509_STORE_CTX* store, void* user) {
    // Installing this callback replaces OpenSSL's built-in verification, so the standard check has
    // to be run explicitly. If it fails, the request's own check is not consulted.
    if (X509_verify_cert(store) != 1) return 0;
    const auto* check = static_cast<const WebRequest::CertificateCheck*>(user);
    std::string chain;
    auto append = [&chain](X509* cert) {
        // Called with a null output, i2d_X509 only reports the encoded length. The second call
        // writes the bytes and advances its pointer, which is why a local is passed.
        const int n = i2d_X509(cert, nullptr);
        if (n <= 0) return;
        const size_t at = chain.size();
        chain.resize(at + static_cast<size_t>(n));
        auto* out = reinterpret_cast<unsigned char*>(chain.data() + at);
        i2d_X509(cert, &out);
    };
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    if (leaf) append(leaf);
    // These are the certificates as the peer sent them, so a root known only to the trust store is
    // absent. The leaf may be among them, and the pointer comparison avoids adding it twice.
    if (STACK_OF(X509)* rest = X509_STORE_CTX_get0_untrusted(store))
        for (int i = 0; i < sk_X509_num(rest); ++i)
            if (X509* c = sk_X509_value(rest, i); c != leaf) append(c);
    if ((*check)(chain)) return 1;
    // Records a reason for the refusal, since the standard validation left the context without an
    // error.
    X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
    return 0;
}

CURLcode onSslContext(CURL*, void* sslContext, void* user) {
    // The pointer leads to the request's certificateCheck_ member, not a copy, so the check must
    // stay in place while connections can be made.
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(sslContext), &verifyChain, user);
    return CURLE_OK;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<WebRequest*>(user);
    const size_t n = size * count;
    std::string_view line = trim(std::string_view(data, n));
    WebRequestAccess::header(*r, line);
    // curl treats any count other than the one it passed as a failure, so the untrimmed length is
    // returned.
    return n;
}

// Called before each request curl makes on a connection: the first, a redirect's, or its own
// re-send after a dropped connection (no answer byte since the previous one).
int onRequestStart(void* user, char*, char*, int, int) {
    auto* r = static_cast<WebRequest*>(user);
    return WebRequestAccess::mayStartRequest(*r) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    return WebRequestAccess::body(*static_cast<WebRequest*>(user), data, size * count);
}

}  // namespace webrequest_detail

bool WebRequestAccess::mayStartRequest(WebRequest& r) {
    auto& t = *r.transfer_;
    if (t.awaitingAnswer && !r.resendOnDrop_) {
        t.resendRefused = true;
        return false;
    }
    t.awaitingAnswer = true;
    return true;
}

void WebRequestAccess::header(WebRequest& r, std::string_view line) {
    if (r.transfer_) r.transfer_->awaitingAnswer = false;
    if (line.empty()) return;
    if (line.substr(0, 5) == "HTTP/") {
        // A new answer (redirect, 100 Continue): only the final one's headers count.
        r.headers_.clear();
        r.statusLine_ = std::string(line);
        r.contentLength_ = -1;
        // Known from here on, also to a request stopped before it completes.
        if (auto sp = line.find(' '); sp != std::string_view::npos) {
            long code = 0;
            auto digits = line.substr(sp + 1, 3);
            if (std::from_chars(digits.data(), digits.data() + digits.size(), code).ec == std::errc()) r.responseCode_ = code;
        }
        return;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view key = trim(line.substr(0, colon)), value = trim(line.substr(colon + 1));
    r.headers_.emplace_back(std::string(key), std::string(value));
    if (iequals(key, "Content-Length")) {
        int64_t len = -1;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), len);
        r.contentLength_ = (ec == std::errc() && p == value.data() + value.size() && len >= 0) ? len : -1;
    }
}

namespace {
// "bytes N-M/T" starting at `offset`.
bool rangeStartsAt(std::string_view contentRange, int64_t offset) {
    constexpr std::string_view unit = "bytes ";
    if (contentRange.substr(0, unit.size()) != unit) return false;
    contentRange.remove_prefix(unit.size());
    int64_t first = -1;
    auto [p, ec] = std::from_chars(contentRange.data(), contentRange.data() + contentRange.size(), first);
    return ec == std::errc() && p != contentRange.data() + contentRange.size() && *p == '-' && first == offset;
}
}  // namespace

size_t WebRequestAccess::body(WebRequest& r, const char* data, size_t n) {
    auto& t = *r.transfer_;
    if (!r.bodyStarted_ && r.resumeFrom_ > 0 && r.answer_ == WebAnswer::File) {
        r.bodyStarted_ = true;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status == 206) {
            auto range = r.responseHeader("Content-Range");
            if (!range || !rangeStartsAt(*range, r.resumeFrom_)) {
                t.writeError = "the server answered the range from " + std::to_string(r.resumeFrom_) +
                               " with another part (" + range.value_or("no Content-Range") + ")";
                return 0;
            }
        } else if (status == 200) {
            t.file->discardKept();  // the whole body again
            r.resumeFrom_ = 0;
        } else {
            r.skipBody_ = true;  // an error page is no part of the file
        }
    }
    if (r.skipBody_) return n;
    if (auto cb = std::move(r.onBodyStart_)) cb(r);
    if (r.answer_ != WebAnswer::File) {
        if (static_cast<int64_t>(r.body_.size() + n) > r.maxBody_) {
            t.writeError = "response body larger than " + std::to_string(r.maxBody_) + " bytes";
            return 0;
        }
        r.downloaded_ += static_cast<int64_t>(n);
        r.body_.append(data, n);
        return n;
    }
    // A file:// read cannot be paused (curl fails it): it is local on both sides and is queued
    // whole, bounded by the file's size.
    const bool pausable = !(r.url_.size() >= 7 && iequals(std::string_view(r.url_).substr(0, 7), "file://"));
    if (r.system_ && pausable && t.file->queuedBytes() > r.system_->pauseAboveBytes()) {
        t.paused = true;
        ++r.writePauses_;
        t.file->flush();  // what waits in the writer's last chunk drains too
        t.file->wakeWhenBelow(r.system_->resumeBelowBytes());
        return CURL_WRITEFUNC_PAUSE;
    }
    if (!t.file->write(data, n)) {
        // The writer stopped at a failed write; its own text says why.
        t.file->wait();
        t.writeError = t.file->error();
        return 0;
    }
    r.downloaded_ += static_cast<int64_t>(n);
    return n;
}

bool WebRequestAccess::resumeIfDrained(WebRequest& r) {
    auto* t = r.transfer_.get();
    if (!t || !t->paused || !r.system_ || t->file->queuedBytes() > r.system_->resumeBelowBytes()) return false;
    // Cleared before curl is resumed, because curl_easy_pause may call body() at once and that
    // call may pause again. Clearing it afterwards would erase the new pause and leave the
    // transfer stuck.
    t->paused = false;
    curl_easy_pause(t->easy, CURLPAUSE_CONT);
    return true;
}

bool WebRequestAccess::readyToFinish(const WebRequest& r) {
    return !r.transfer_ || !r.transfer_->file || r.transfer_->file->isDone();
}

void WebRequestAccess::finishFile(WebRequest& r) {
    auto& f = *r.transfer_->file;
    // f lives inside the transfer that finish() destroys. The error is copied into finish()'s
    // by-value parameter first, and the digest below is likewise taken beforehand.
    if (!f.ok()) return r.finish(false, f.error());
    if (r.computeDigest_) r.fileDigest_ = f.digest();
    r.finish(true, {});
}

bool WebRequestAccess::prepare(WebRequest& r, WebRequestSystem& system, std::string* error) {
    auto t = std::make_unique<WebRequest::Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) {
        *error = "out of memory";
        return false;
    }
    if (r.answer_ == WebAnswer::File) {
        BackgroundFileWriter::Options o;
        o.digest = r.computeDigest_;
        o.syncOnClose = r.syncFile_;
        o.onWake = system.wakeUpCallback();
        o.keepFirst = r.resumeFrom_;
        t->file = std::make_unique<BackgroundFileWriter>(system.writePool(), r.filePath_, std::move(o));
        if (!t->file->isOpen()) {
            *error = t->file->error();
            return false;
        }
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url_.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    // HTTP/2 where TLS negotiates it. Only a TLS connection can turn out to multiplex, so only
    // there does a request sent while a connection to its host is being set up wait to learn
    // whether it can share it (the handshake tells). Over plain HTTP that wait would last until
    // the first answer on the connection and hold every request to the host behind it.
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    const bool tls = r.url_.size() >= 8 && iequals(std::string_view(r.url_).substr(0, 8), "https://");
    curl_easy_setopt(e, CURLOPT_PIPEWAIT, tls ? 1L : 0L);
    // curl sends a request again by itself when the kept-alive connection it went out on turns
    // out closed before any answer byte. The server may have acted on it, so that is left to
    // the caller for anything not idempotent.
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &webrequest_detail::onRequestStart);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &r);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 64L * 1024L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &webrequest_detail::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &r);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &webrequest_detail::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
    switch (r.method_) {
        case WebMethod::Get: curl_easy_setopt(e, CURLOPT_HTTPGET, 1L); break;
        case WebMethod::Head: curl_easy_setopt(e, CURLOPT_NOBODY, 1L); break;
        case WebMethod::Post: curl_easy_setopt(e, CURLOPT_POST, 1L); break;
        case WebMethod::Put:
        case WebMethod::Delete: curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, webMethodName(r.method_)); break;
    }
    const bool sendsBody = r.method_ == WebMethod::Post || r.method_ == WebMethod::Put ||
                           (r.hasBody_ && r.method_ != WebMethod::Head);
    if (sendsBody) {
        // The body stays owned by the request, which outlives its transfer.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.requestBody_.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.requestBody_.data());
        if (!r.hasContentType_) {
            const std::string type = r.bodyContentType_.empty() ? "application/octet-stream" : r.bodyContentType_;
            t->headers = curl_slist_append(t->headers, ("Content-Type: " + type).c_str());
        }
        // No "Expect: 100-continue" round trip before large bodies.
        t->headers = curl_slist_append(t->headers, "Expect:");
    }
    if (system.stallTimeout() > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, system.stallTimeout());
    }
    // Extra trust for a local CA: CAINFO names it, the system store stays in CAPATH. Peer and
    // host checks are never switched off.
    const std::string& ca = !r.caFile_.empty() ? r.caFile_ : system.caFile();
    if (!ca.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
    if (r.certificateCheck_) {
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &webrequest_detail::onSslContext);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &r.certificateCheck_);
        // The check runs only while a connection's handshake verifies the peer: a kept-alive
        // connection or a resumed TLS session would let this request through unchecked.
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    }
    if (r.resumeFrom_ > 0 && r.answer_ == WebAnswer::File) {
        curl_easy_setopt(e, CURLOPT_RANGE, (std::to_string(r.resumeFrom_) + "-").c_str());
        if (!r.resumeValidator_.empty() && r.resumeValidator_.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos)
            t->headers = curl_slist_append(t->headers, ("If-Range: " + r.resumeValidator_).c_str());
    }
    for (const auto& h : r.requestHeaders_) t->headers = curl_slist_append(t->headers, h.c_str());
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    r.transfer_ = std::move(t);
    return true;
}

void* WebRequestAccess::easy(WebRequest& r) { return r.transfer_ ? r.transfer_->easy : nullptr; }

void WebRequestAccess::complete(WebRequest& r, int code) {
    auto& t = *r.transfer_;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.responseCode_ = status;
    r.transportCode_ = code;
    if (r.contentLength_ < 0 && r.headers_.empty()) {
        curl_off_t len = -1;
        if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len) == CURLE_OK && len >= 0)
            r.contentLength_ = len;
    }
    const bool isFileUrl = r.url_.size() >= 7 && iequals(std::string_view(r.url_).substr(0, 7), "file://");
    if (t.resendRefused) {
        r.transportCode_ = CURLE_GOT_NOTHING;
        r.finish(false, std::string("the connection closed before an answer came; the ") + webMethodName(r.method_) +
                            " was not sent again, since the server may have acted on it");
        return;
    }
    if (code != CURLE_OK) {
        std::string text;
        if (code == CURLE_WRITE_ERROR && !t.writeError.empty()) text = t.writeError;
        else {
            text = curl_easy_strerror(static_cast<CURLcode>(code));
            if (t.errbuf[0] && text != t.errbuf) text += std::string(" (") + t.errbuf + ")";
        }
        r.finish(false, std::move(text));
        return;
    }
    if (!isFileUrl && (status < 200 || status > 299)) {
        r.finish(false, r.statusLine_.empty() ? "HTTP error " + std::to_string(status) : r.statusLine_);
        return;
    }
    if (r.answer_ == WebAnswer::File) {
        // The rest is written and hashed by the workers; the system finishes the request
        // once they are done (readyToFinish, finishFile), while other transfers go on.
        t.file->close();
        if (t.file->isDone()) finishFile(r);
        return;
    }
    if (r.answer_ == WebAnswer::Texture) {
        std::string error;
        if (textureDecoder)
            r.texture_ = textureDecoder(
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(r.body_.data()), r.body_.size()), &error);
        else
            error = "no texture decoder is installed";
        if (!r.texture_) {
            r.finish(false, error);
            return;
        }
    }
    r.finish(true, {});
}

void WebRequestAccess::fail(WebRequest& r, std::string error) { r.finish(false, std::move(error)); }

void WebRequestAccess::attach(WebRequest& r, WebRequestSystem* system) { r.system_ = system; }

}  // namespace engine
