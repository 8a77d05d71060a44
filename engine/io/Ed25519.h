// Ed25519 signatures (OpenSSL) for files the app must trust as they came from their maker:
// a detached signature is one line of base64 over the file's exact bytes.
#pragma once
#include <string>
#include <string_view>

namespace engine::Ed25519 {

// The signature line of `message` made with the PEM private key in `keyFile`; empty with
// `error` set when the key cannot be read or is not an Ed25519 key.
std::string sign(const std::string& keyFile, std::string_view message, std::string* error = nullptr);
// Whether `signatureText` (the line sign() makes; blanks around it allowed) is a valid
// signature of `message` by `publicKey`: base64 of the raw 32-byte key or of its DER public key
// info, or that as PEM. False with `error` saying why.
bool verify(std::string_view publicKey, std::string_view message, std::string_view signatureText,
            std::string* error = nullptr);
// Whether `publicKey` reads as an Ed25519 public key (for checking the setting early).
bool isPublicKey(std::string_view publicKey, std::string* error = nullptr);
// The base64 of the raw public key of the private key in `keyFile` (for the settings).
std::string publicKeyOf(const std::string& keyFile, std::string* error = nullptr);

}  // namespace engine::Ed25519
