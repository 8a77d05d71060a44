// RC4 stream cipher used by the script file codec. The key schedule runs once at creation; each
// make() starts from that same state, so enciphering and deciphering are one operation.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class RC4 {
public:
    // An empty key has no schedule; it is refused.
    explicit RC4(std::string_view key);

    std::vector<uint8_t> make(const std::vector<uint8_t>& data) const;
    std::vector<uint8_t> make(std::string_view data) const;

    const std::array<int32_t, 256>& box() const { return box_; }

private:
    std::array<int32_t, 256> box_{};
};
