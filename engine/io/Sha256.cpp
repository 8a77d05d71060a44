// SHA-256 through OpenSSL's EVP interface.
#include "engine/io/Sha256.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/core/AsciiText.h"

namespace engine {

namespace {
// Fetched once: an implicit fetch on every init is most of the cost of hashing a short key.
const EVP_MD* sha256Method() {
    static const EVP_MD* md = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        // The fetch yields null when no loaded provider offers the digest; the built-in method
        // then stands in, so callers still get a usable pointer.
        return fetched ? fetched : EVP_sha256();
    }();
    return md;
}
}  // namespace

struct Sha256::Impl {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Impl() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
    // When this throws, impl_ is already built, so its destructor still frees the context.
    if (!impl_->ctx || EVP_DigestInit_ex(impl_->ctx, sha256Method(), nullptr) != 1)
        throw std::runtime_error("sha256: OpenSSL digest unavailable");
}

Sha256::~Sha256() = default;

void Sha256::update(const void* data, size_t size) {
    // An empty view may carry a null pointer, so nothing is passed on for it.
    if (size) EVP_DigestUpdate(impl_->ctx, data, size);
}

Sha256::Digest Sha256::finish() {
    Digest d{};
    unsigned int len = 0;
    EVP_DigestFinal_ex(impl_->ctx, d.data(), &len);
    // Finalising ends the context's message; without this new init a following update() would not
    // start a fresh one.
    EVP_DigestInit_ex(impl_->ctx, sha256Method(), nullptr);
    return d;
}

Sha256::Digest Sha256::of(std::string_view data) {
    Sha256 h;
    h.update(data);
    return h.finish();
}

std::string Sha256::hex(const Digest& digest, size_t bytes) {
    // first() must not be asked for more than the digest holds, hence the clamp: 16 bytes give 32
    // digits, 40 are cut to 32 bytes.
    return toHex(std::span<const uint8_t>(digest).first(std::min(bytes, digest.size())));
}

std::string Sha256::hash128Hex(std::string_view data) { return hex(of(data), 16); }

std::string Sha256::fileHash128Hex(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    Sha256 h;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) h.update(buf, n);
    // fread returns 0 both at the end and on an error, so this flag, read before fclose, keeps a
    // partly read file from yielding a hash.
    const bool bad = std::ferror(f);
    std::fclose(f);
    if (bad) return {};
    return hex(h.finish(), 16);
}

bool isHash128Hex(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace engine
