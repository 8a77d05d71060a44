// Standard X.509 chain validation through OpenSSL's trust store.
#include "host/boot/WebRequestCertificateHandler.h"

#include <memory>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "engine/core/Log.h"
#include "host/boot/AppSettings.h"
#include "luabind/Declare.h"

bool WebRequestCertificateHandler::ValidateCertificate(const std::string& certificateData) {
    if (certificateData.empty()) return false;
    const auto* der = reinterpret_cast<const unsigned char*>(certificateData.data());
    std::unique_ptr<X509, decltype(&X509_free)> cert(d2i_X509(nullptr, &der, static_cast<long>(certificateData.size())),
                                                      X509_free);
    if (!cert) {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(certificateData.data(), static_cast<int>(certificateData.size())),
                                                      BIO_free);
        if (bio) cert.reset(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    }
    if (!cert) {
        engine::Log::warning("WebRequestCertificateHandler: the data is not a certificate");
        return false;
    }
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), X509_STORE_free);
    if (!store || X509_STORE_set_default_paths(store.get()) != 1) return false;
    const std::string& caFile = AppSettings::Instance().caFile;
    if (!caFile.empty() && X509_STORE_load_file(store.get(), caFile.c_str()) != 1)
        engine::Log::warning("WebRequestCertificateHandler: cannot read the CA file " + caFile);
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> ctx(X509_STORE_CTX_new(), X509_STORE_CTX_free);
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), cert.get(), nullptr) != 1) return false;
    X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_SERVER);
    return X509_verify_cert(ctx.get()) == 1;
}

SLOT_EXPORT(WebRequestCertificateHandler, "WebRequestCertificateHandler") {
    c.staticFunction<&WebRequestCertificateHandler::ValidateCertificate>("ValidateCertificate");
}
