// Script file codec over RC4: hex conversion with the digit rule, UTF-8 text handling, the key.
#include "host/base/Rc4Helper.h"

#include <memory>
#include <stdexcept>

#include "engine/core/AsciiText.h"
#include "host/base/RC4.h"

namespace {

struct CodecState {
    std::string key;
    std::unique_ptr<RC4> rc;
};

CodecState& state() {
    static CodecState s;
    return s;
}

// Walks UTF-8, calling f(codePoint) for each scalar value and f(0xFFFD) for each maximal
// invalid subpart, the replacement rule of standard UTF-8 readers.
template <class F>
void forEachCodePoint(std::string_view s, F&& f) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        unsigned c = p[i];
        if (c < 0x80) { f(c); ++i; continue; }
        int len;
        unsigned lo = 0x80, hi = 0xBF, cp;
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3; cp = c & 0x0F;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4; cp = c & 0x07;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else { f(0xFFFD); ++i; continue; }
        size_t k = 1;
        for (; k < static_cast<size_t>(len); ++k) {
            if (i + k >= n) break;
            unsigned b = p[i + k];
            if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (k == static_cast<size_t>(len)) f(cp);
        else f(0xFFFD);
        i += k;
    }
}

void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Unicode White_Space.
bool isWhiteSpace(unsigned cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

int digitValue(unsigned cp) {
    if (cp >= '0' && cp <= '9') return static_cast<int>(cp - '0');
    if (cp >= 'A' && cp <= 'F') return static_cast<int>(cp - 'A' + 10);
    if (cp >= 'a' && cp <= 'f') return static_cast<int>(cp - 'a' + 10);
    return -1;
}

std::string_view asText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::string Rc4Helper::MakeKey(std::string_view id) {
    std::string upper(id);
    for (auto& c : upper) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper + engine::toLowerAscii(id) + std::string(id);
}

void Rc4Helper::SetPackageIdentifier(std::string_view packageIdentifier) {
    if (IsBlank(packageIdentifier))
        throw std::invalid_argument("Rc4Helper: the package identifier is empty; set it in the settings");
    auto& s = state();
    s.key = MakeKey(packageIdentifier);
    s.rc = std::make_unique<RC4>(s.key);
}

bool Rc4Helper::HasPackageIdentifier() { return state().rc != nullptr; }

const std::string& Rc4Helper::key() {
    mRC();
    return state().key;
}

const RC4& Rc4Helper::mRC() {
    auto& s = state();
    if (!s.rc)
        throw std::logic_error("Rc4Helper: no package identifier yet; call SetPackageIdentifier first");
    return *s.rc;
}

bool Rc4Helper::IsBlank(std::string_view text) {
    bool blank = true;
    forEachCodePoint(text, [&](unsigned cp) { blank = blank && isWhiteSpace(cp); });
    return blank;
}

std::string Rc4Helper::ToValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    forEachCodePoint(bytes, [&](unsigned cp) { appendUtf8(out, cp); });
    return out;
}

std::optional<std::vector<uint8_t>> Rc4Helper::HexToBytes(std::string_view hex) {
    if (hex.empty()) return std::nullopt;
    std::vector<int> digits;
    digits.reserve(hex.size());
    forEachCodePoint(hex, [&](unsigned cp) {
        // A character outside the basic plane is two UTF-16 units, neither a digit.
        if (cp >= 0x10000) digits.push_back(-1);
        digits.push_back(digitValue(cp));
    });
    std::vector<uint8_t> out(digits.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(((digits[2 * i] * 16) | digits[2 * i + 1]) & 0xFF);
    return out;
}

std::string Rc4Helper::BytesToHex(const std::vector<uint8_t>& bytes) { return engine::toHex(bytes, true); }

std::string Rc4Helper::Decode(std::string_view hexString) {
    if (IsBlank(hexString)) return std::string(hexString);
    auto bytes = HexToBytes(hexString);
    return ToValidUtf8(asText(mRC().make(*bytes)));
}

std::string Rc4Helper::Encode(std::string_view input) {
    if (IsBlank(input)) return std::string(input);
    return BytesToHex(mRC().make(ToValidUtf8(input)));
}
