// One web request over http://, https:// or file://: any of GET, HEAD, POST, PUT, DELETE, with
// request headers and a body, answered into memory, into a file or as a decoded texture.
// Requests run on the frame loop's WebRequestSystem; a request is an AsyncOperation, so a
// routine can `co_await request` after send().
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/io/Sha256.h"

namespace engine {

class Texture;
class WebRequestSystem;
struct WebRequestAccess;

enum class WebMethod { Get, Head, Post, Put, Delete };
const char* webMethodName(WebMethod method);  // "GET", "HEAD", ...

// Where the answer's body goes.
enum class WebAnswer { Memory, File, Texture };

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
public:
    // A request of any method, answered into memory until told otherwise.
    static std::shared_ptr<WebRequest> create(WebMethod method, std::string url);
    static std::shared_ptr<WebRequest> get(std::string url);
    static std::shared_ptr<WebRequest> head(std::string url);
    // POST / PUT with `body`; `contentType` empty: "application/octet-stream".
    static std::shared_ptr<WebRequest> post(std::string url, std::string body, std::string contentType = {});
    static std::shared_ptr<WebRequest> put(std::string url, std::string body, std::string contentType = {});
    static std::shared_ptr<WebRequest> del(std::string url);
    static std::shared_ptr<WebRequest> getTexture(std::string url);  // body decoded as PNG
    // GET whose body goes to `path` as it arrives; on failure the file is removed.
    static std::shared_ptr<WebRequest> downloadToFile(std::string url, std::string path);

    ~WebRequest() override;

    // Options, before Send.
    // Adds a request header. A name that is not an HTTP token, or a value with a line break
    // or NUL (which would smuggle a second header or request), is refused: false, and the
    // request fails on Send with the reason instead of going out without it.
    bool setRequestHeader(std::string name, std::string value);
    // The request body (sent with any method but HEAD). A Content-Type header set with
    // SetRequestHeader wins over `contentType`; both empty: "application/octet-stream".
    void setBody(std::string body, std::string contentType = {});
    // The answer's body is written to `path` as it arrives (any method); on failure the file
    // is removed.
    void setDownloadPath(std::string path);
    // The answer's body is decoded as a PNG texture (texture()).
    void setDecodeTexture();
    // How such a body is decoded; the texture class installs it (this layer knows no image).
    using TextureDecoder = std::shared_ptr<Texture> (*)(std::span<const uint8_t> bytes, std::string* error);
    static void setTextureDecoder(TextureDecoder decoder);
    // An extra CA bundle trusted besides the system's (tests); empty: the system default
    // named by WebRequestSystem::setCaFile.
    void setCaFile(std::string path) { caFile_ = std::move(path); }
    // Flush the downloaded file to disk before finishing (file answers).
    void setSyncFileOnFinish(bool on) { syncFile_ = on; }
    // Largest body kept in memory (not for file answers); a longer answer fails. Default 256 MiB.
    void setMaxBodyBytes(int64_t bytes) { maxBody_ = bytes; }
    // File answers: ask only for the bytes from `offset` on; the file's first `offset` bytes
    // are what an earlier, cut-off download received, and count in fileDigest(). `validator`
    // (the ETag or Last-Modified date that download was answered with) goes as If-Range, so a
    // changed file comes back whole. A 206 must start at `offset` (else the request fails); a
    // 200 (the server ignored the range, or the file changed) starts the file over.
    void setResumeFrom(int64_t offset, std::string validator = {});
    // The kept bytes the answer continued: the offset asked for, or 0 after a whole answer.
    int64_t resumedFrom() const { return resumeFrom_; }
    // File answers: on failure the file keeps what arrived instead of being removed.
    void setKeepPartialFile(bool on) { keepPartial_ = on; }
    // Compute fileDigest() while writing (file answers; on by default).
    void setComputeDigest(bool on) { computeDigest_ = on; }
    // Transfers with the other queued requests of its system, at most its queued-transfer
    // limit at once (1: one after another on one kept-alive connection), started in the order
    // sent, while other requests run beside them. A queued request opens its file only when its
    // turn comes.
    void setQueued(bool on) { queued_ = on; }
    bool queued() const { return queued_; }
    // Whether the request has gone to the network (false while a queued one waits its turn).
    bool transferStarted() const { return done_ || transfer_ != nullptr; }
    // Whether the transport may send the request again on a fresh connection when the kept-alive
    // one it went out on closes before any answer byte (the server may already have acted on
    // it). Default: yes for GET and HEAD, no for POST, PUT and DELETE, which then fail with
    // responseCode 0 and leave the decision to the caller.
    void setResendOnDroppedConnection(bool on) { resendOnDrop_ = on; }
    bool resendOnDroppedConnection() const { return resendOnDrop_; }
    // A check of the server's certificate chain (DER certificates back to back, the server's
    // first) made after the standard validation passed, for https:// only; false refuses the
    // connection (transport error 60). It adds to the standard validation, never replaces it.
    using CertificateCheck = std::function<bool(const std::string& chainDer)>;
    void setCertificateCheck(CertificateCheck check) { certificateCheck_ = std::move(check); }
    bool hasCertificateCheck() const { return static_cast<bool>(certificateCheck_); }

    // Starts the request on `system` (default: the current world's WebRequestSystem). Without a
    // system the request finishes at once as failed. Returns this request.
    std::shared_ptr<WebRequest> send(WebRequestSystem* system = nullptr);
    // Stops a running request; it finishes as failed with the error "aborted".
    void abort();

    // AsyncOperation
    bool isDone() const override { return done_; }
    // Body bytes received / Content-Length (0 while unknown), 1 once done.
    float progress() const override;

    const std::string& url() const { return url_; }
    WebMethod method() const { return method_; }
    WebAnswer answer() const { return answer_; }
    const std::string& body() const { return requestBody_; }
    bool sent() const { return sent_; }
    // Done with no transport error, a 2xx status (file://: the file was read) and, for
    // textures, a decoded image.
    bool success() const { return done_ && success_; }
    // HTTP status (0 for file:// and when no answer arrived).
    long responseCode() const { return responseCode_; }
    // The transport error code (CURLcode; 0 when the transfer itself worked).
    int transportCode() const { return transportCode_; }
    // Empty on success; else what went wrong ("HTTP/1.1 404 Not Found", a transport error…).
    const std::string& error() const { return error_; }

    // Received body (answered into memory or as a texture).
    const std::string& text() const { return body_; }
    const std::string& data() const { return body_; }
    std::shared_ptr<Texture> texture() const { return texture_; }
    // Answered into a file: where the body went, and the SHA-256 of the bytes written (all zero
    // when setComputeDigest(false)).
    const std::string& filePath() const { return filePath_; }
    const Sha256::Digest& fileDigest() const { return fileDigest_; }

    // Body bytes received so far (also while running).
    int64_t downloadedBytes() const { return downloaded_; }
    // Content-Length of the answer, or -1 when absent (or not yet known).
    int64_t contentLength() const { return contentLength_; }
    // Times a file download waited for its writer to catch up with the network.
    int writePauses() const { return writePauses_; }
    // Response headers of the final answer, case-insensitive lookup.
    std::optional<std::string> responseHeader(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& responseHeaders() const { return headers_; }

    // Called once on the frame loop's thread when the request finishes.
    void setOnFinished(std::function<void(WebRequest&)> callback) { onFinished_ = std::move(callback); }

private:
    friend class WebRequestSystem;
    friend struct WebRequestAccess;
    WebRequest(WebMethod method, std::string url);
    void finish(bool success, std::string error);

    WebMethod method_;
    WebAnswer answer_ = WebAnswer::Memory;
    std::string url_;
    std::string filePath_;
    std::string caFile_;
    std::vector<std::string> requestHeaders_;  // "Name: value" lines as curl takes them
    bool hasContentType_ = false;
    std::string requestBody_;
    std::string bodyContentType_;
    bool hasBody_ = false;
    std::string refused_;  // why a request header was refused
    bool syncFile_ = false;
    bool computeDigest_ = true;
    bool queued_ = false;
    bool keepPartial_ = false;
    bool bodyStarted_ = false;  // the first body byte was seen (resume checks done)
    bool skipBody_ = false;     // an error answer to a resume: its body is not written
    int64_t resumeFrom_ = 0;
    std::string resumeValidator_;
    bool resendOnDrop_ = true;
    int64_t maxBody_ = int64_t(256) << 20;
    bool sent_ = false;
    bool done_ = false;
    bool success_ = false;
    long responseCode_ = 0;
    int transportCode_ = 0;
    std::string error_;
    std::string body_;
    std::string statusLine_;
    std::shared_ptr<Texture> texture_;
    Sha256::Digest fileDigest_{};
    int64_t downloaded_ = 0;
    int64_t contentLength_ = -1;
    int writePauses_ = 0;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::function<void(WebRequest&)> onFinished_;
    CertificateCheck certificateCheck_;
    WebRequestSystem* system_ = nullptr;
    struct Transfer;  // the curl side, alive while running
    std::unique_ptr<Transfer> transfer_;
};

// Percent-escapes every byte of `text` but the unreserved ones (letters, digits, "-._~") and
// those in `alsoKeep` (say "/" for a path), so it can stand in a URL as it is.
std::string percentEncode(std::string_view text, std::string_view alsoKeep = {});

// Whether a certificate (DER or PEM bytes) passes the standard validation against the system
// trust store (plus `extraCaFile` when given): signature chain, dates, server purpose.
bool validateCertificate(std::span<const uint8_t> certificate, const std::string& extraCaFile = {},
                         std::string* error = nullptr);

// The transfer side of a request, used only by WebRequestSystem.
struct WebRequestAccess {
    static bool prepare(WebRequest& r, WebRequestSystem& system, std::string* error);
    static void* easy(WebRequest& r);
    static void attach(WebRequest& r, WebRequestSystem* system);
    static void complete(WebRequest& r, int code);
    static void fail(WebRequest& r, std::string error);
    static void header(WebRequest& r, std::string_view line);
    // Before each request on a connection: false refuses the transport's own re-send.
    static bool mayStartRequest(WebRequest& r);
    // The bytes taken: `n`, 0 to fail the transfer, or curl's pause value.
    static size_t body(WebRequest& r, const char* data, size_t n);
    // A paused file download goes on once its writer has caught up.
    static bool resumeIfDrained(WebRequest& r);
    // A file download curl has finished is complete when its writer is done.
    static bool readyToFinish(const WebRequest& r);
    static void finishFile(WebRequest& r);
};

}  // namespace engine
