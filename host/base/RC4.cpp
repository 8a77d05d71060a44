// RC4 key schedule and keystream.
#include "host/base/RC4.h"

#include <stdexcept>
#include <utility>

RC4::RC4(std::string_view key) {
    if (key.empty()) throw std::invalid_argument("RC4: the key is empty");
    for (int i = 0; i < 256; ++i) box_[i] = i;
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + box_[i] + static_cast<uint8_t>(key[i % key.size()])) % 256;
        std::swap(box_[i], box_[j]);
    }
}

std::vector<uint8_t> RC4::make(std::string_view data) const {
    auto s = box_;
    std::vector<uint8_t> out(data.size());
    int i = 0, j = 0;
    for (size_t n = 0; n < data.size(); ++n) {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        out[n] = static_cast<uint8_t>(static_cast<uint8_t>(data[n]) ^ s[(s[i] + s[j]) % 256]);
    }
    return out;
}

std::vector<uint8_t> RC4::make(const std::vector<uint8_t>& data) const {
    return make(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}
