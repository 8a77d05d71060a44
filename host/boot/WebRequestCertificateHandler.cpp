// Standard X.509 chain validation through OpenSSL's trust store.
#include "host/boot/WebRequestCertificateHandler.h"

#include <memory>
#include <vector>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "engine/core/Log.h"
#include "host/base/AppSettings.h"
#include "luabind/Declare.h"
#include "luabind/IoExports.h"

namespace {

using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

// Certificates back to back, DER or PEM; empty when the data holds none (or trails garbage).
std::vector<Cert> readCertificates(const std::string& data) {
    std::vector<Cert> out;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const auto* end = p + data.size();
    while (p < end) {
        // d2i_X509 moves `p` past the certificate it has read, so the loop walks DER certificates
        // lying back to back. On PEM text the first call already fails and `out` stays empty.
        Cert c(d2i_X509(nullptr, &p, static_cast<long>(end - p)), X509_free);
        if (!c) break;
        out.push_back(std::move(c));
    }
    // A DER reading counts only when it used up every byte. Two good certificates followed by
    // stray bytes are dropped here, and the whole data is tried again as PEM.
    if (!out.empty() && p == end) return out;
    out.clear();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())), BIO_free);
    while (bio) {
        Cert c(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
        if (!c) break;
        out.push_back(std::move(c));
    }
    // The PEM loop ends on a failed read, which leaves an entry in OpenSSL's per-thread error
    // queue; a later OpenSSL call on this thread could take it for its own.
    ERR_clear_error();
    return out;
}

// The scripts' own web requests are checked with this handler too.
const bool installed = [] {
    // Runs during static initialization; the constant exists only to trigger this call.
    luabind::setScriptCertificateCheck(&WebRequestCertificateHandler::ValidateCertificate);
    return true;
}();

}  // namespace

bool WebRequestCertificateHandler::ValidateCertificate(const std::string& certificateData) {
    if (certificateData.empty()) return false;
    std::vector<Cert> certs = readCertificates(certificateData);
    if (certs.empty()) {
        engine::Log::warning("WebRequestCertificateHandler: the data is not a certificate");
        return false;
    }
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), X509_STORE_free);
    if (!store || X509_STORE_set_default_paths(store.get()) != 1) return false;
    const std::string& caFile = AppSettings::Instance().caFile;
    // An unreadable CA file is logged but does not end the check: the default store alone then
    // decides.
    if (!caFile.empty() && X509_STORE_load_file(store.get(), caFile.c_str()) != 1)
        engine::Log::warning("WebRequestCertificateHandler: cannot read the CA file " + caFile);
    // The first certificate is the one checked; the rest are the intermediates it may chain through.
    struct FreeStack {
        void operator()(STACK_OF(X509) * s) const { sk_X509_free(s); }  // the certificates stay owned by `certs`
    };
    // Declaration order matters: `ctx` is freed first, then `chain`, `store` and `certs`, so
    // nothing is released while a later object still points to it.
    std::unique_ptr<STACK_OF(X509), FreeStack> chain(sk_X509_new_null());
    if (!chain) return false;
    // Starts at 1 because entry 0 is the certificate under test. These help to build a path but
    // are not trust anchors themselves.
    for (size_t i = 1; i < certs.size(); ++i) sk_X509_push(chain.get(), certs[i].get());
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> ctx(X509_STORE_CTX_new(), X509_STORE_CTX_free);
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), certs.front().get(), chain.get()) != 1) return false;
    X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_SERVER);
    // X509_verify_cert can also return a negative value on an internal error, so only exactly 1
    // counts as valid.
    const bool ok = X509_verify_cert(ctx.get()) == 1;
    ERR_clear_error();
    return ok;
}

SLOT_EXPORT(WebRequestCertificateHandler, "WebRequestCertificateHandler") {
    c.staticFunction<&WebRequestCertificateHandler::ValidateCertificate>("ValidateCertificate")
        .params({"certificateData"});
}
