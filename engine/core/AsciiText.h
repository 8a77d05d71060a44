// ASCII text helpers used across the tree: lower case (names, paths, hashes; other bytes stay
// as they are, so UTF-8 text passes through) and hexadecimal digits of bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

std::string toLowerAscii(std::string_view text);
// Two digits per byte, lower case unless `upper`.
std::string toHex(std::span<const uint8_t> bytes, bool upper = false);

}  // namespace engine
