// Ed25519 through OpenSSL's one-shot EVP_DigestSign / EVP_DigestVerify.
#include "engine/io/Ed25519.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>

namespace engine {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Returns a view into the caller's text, so it copies nothing and must not outlive that text. The
// cast to unsigned char is needed because isspace is undefined for negative char values.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Blanks are dropped anywhere, not just at the ends, so base64 wrapped over several lines decodes
// too. Text that is empty once stripped, or not a multiple of 4 long, is refused before OpenSSL
// sees it.
bool decodeBase64(std::string_view text, std::vector<unsigned char>& out) {
    std::string clean;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) clean += c;
    if (clean.empty() || clean.size() % 4 != 0) return false;
    out.assign(clean.size() / 4 * 3, 0);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                  static_cast<int>(clean.size()));
    if (n < 0) return false;
    size_t len = static_cast<size_t>(n);
    // EVP_DecodeBlock counts 3 bytes for every 4 characters, padding included. A 64-byte signature
    // is 88 characters ending in "==": it decodes to 66 bytes, and the two '=' bring that back to
    // 64.
    for (size_t i = clean.size(); i > 0 && clean[i - 1] == '='; --i) --len;  // padding decoded as zeros
    out.resize(len);
    return true;
}

std::string encodeBase64(const unsigned char* data, size_t size) {
    // The extra byte holds the NUL that EVP_EncodeBlock writes after the text; the resize drops it
    // again. For 32 bytes that is 45 reserved and 44 kept.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<size_t>(n));
    return out;
}

Key readPublicKey(std::string_view text, std::string* error) {
    Key key(nullptr, EVP_PKEY_free);
    text = trim(text);
    if (text.rfind("-----BEGIN", 0) == 0) {
        BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
        key.reset(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
    } else if (std::vector<unsigned char> bytes; decodeBase64(text, bytes)) {
        // Length alone tells the two base64 forms apart: exactly 32 bytes is the raw key, anything
        // else is parsed as DER.
        if (bytes.size() == 32) {
            key.reset(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes.data(), bytes.size()));
        } else {
            const unsigned char* p = bytes.data();
            key.reset(d2i_PUBKEY(nullptr, &p, static_cast<long>(bytes.size())));
        }
    }
    // A failed parse leaves entries in OpenSSL's per-thread error queue, where later, unrelated
    // OpenSSL calls on this thread could mistake them for their own.
    ERR_clear_error();
    // PEM and DER can carry other key types, such as RSA, so a key that parsed still has its type
    // checked.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
        if (error) *error = "the public key is not an Ed25519 key (base64 of its 32 bytes, or PEM)";
        key.reset();
    }
    return key;
}

Key readPrivateKey(const std::string& file, std::string* error) {
    Key key(nullptr, EVP_PKEY_free);
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
        key.reset(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
        std::fclose(f);
    } else {
        if (error) *error = "cannot read the key file " + file;
        return key;
    }
    ERR_clear_error();
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
        if (error) *error = file + " holds no Ed25519 private key (PEM)";
        key.reset();
    }
    return key;
}

}  // namespace

std::string Ed25519::sign(const std::string& keyFile, std::string_view message, std::string* error) {
    Key key = readPrivateKey(keyFile, error);
    if (!key) return {};
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char sig[64];
    size_t len = sizeof sig;
    // The digest argument is null because Ed25519 does its own hashing. `len` goes in as the
    // buffer's capacity and comes back as the signature's length.
    const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key.get()) == 1 &&
                    EVP_DigestSign(ctx, sig, &len, reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    ERR_clear_error();
    if (!ok) {
        if (error) *error = "signing failed";
        return {};
    }
    return encodeBase64(sig, len) + "\n";
}

bool Ed25519::verify(std::string_view publicKey, std::string_view message, std::string_view signatureText,
                     std::string* error) {
    Key key = readPublicKey(publicKey, error);
    if (!key) return false;
    std::vector<unsigned char> sig;
    if (!decodeBase64(trim(signatureText), sig) || sig.size() != 64) {
        if (error) *error = "the signature is not 64 bytes of base64";
        return false;
    }
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Compared with 1 because EVP_DigestVerify may return a negative value on errors, which would
    // count as true if tested as a bool.
    const bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key.get()) == 1 &&
                    EVP_DigestVerify(ctx, sig.data(), sig.size(), reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    ERR_clear_error();
    if (!ok && error) *error = "the signature does not match (tampered, or signed with another key)";
    return ok;
}

bool Ed25519::isPublicKey(std::string_view publicKey, std::string* error) {
    return readPublicKey(publicKey, error) != nullptr;
}

// The result has no trailing newline, unlike sign()'s, and decodes to 32 bytes, so readPublicKey
// takes it as a raw key.
std::string Ed25519::publicKeyOf(const std::string& keyFile, std::string* error) {
    Key key = readPrivateKey(keyFile, error);
    if (!key) return {};
    unsigned char raw[32];
    size_t len = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key.get(), raw, &len) != 1) {
        ERR_clear_error();
        if (error) *error = "cannot read the public key";
        return {};
    }
    return encodeBase64(raw, len);
}

}  // namespace engine
