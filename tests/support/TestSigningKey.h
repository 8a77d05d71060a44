// A throw-away Ed25519 key pair for tests, written as PEM into a folder.
#pragma once
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <string>

#include "engine/io/Ed25519.h"

namespace testsupport {

// Writes a new private key to `path`; returns the public key as the settings take it.
inline std::string writeSigningKey(const std::string& path) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
    }
    EVP_PKEY_free(key);
    return engine::Ed25519::publicKeyOf(path);
}

}  // namespace testsupport
