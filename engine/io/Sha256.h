// SHA-256 over OpenSSL: the digest behind bundle hashes (first 128 bits) and cache file names.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
public:
    using Digest = std::array<uint8_t, 32>;

    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const void* data, size_t size);
    void update(std::string_view text) { update(text.data(), text.size()); }
    Digest finish();  // the object is ready for a new message afterwards

    static Digest of(std::string_view data);
    // Lower-case hex of the whole digest, or of its first `bytes` bytes.
    static std::string hex(const Digest& digest, size_t bytes = 32);
    // The bundle hash: first 128 bits of the SHA-256, 32 lower-case hex digits.
    static std::string hash128Hex(std::string_view data);
    // Same, of a file's contents; empty when the file cannot be read.
    static std::string fileHash128Hex(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// True for exactly 32 lower-case hex digits.
bool isHash128Hex(std::string_view text);

}  // namespace engine
