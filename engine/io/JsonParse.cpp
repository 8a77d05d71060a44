// Error texts of the bounded JSON parse.
#include "engine/io/JsonParse.h"

#include <algorithm>
#include <charconv>

namespace engine {

std::string JsonParseResult::describe() const {
    return "not valid JSON at offset " + std::to_string(offset) + ": " + reason;
}

namespace json_detail {

bool convertNumber(const char* s, size_t n, JsonNumber& out) {
    const char* end = s + n;
    const bool negative = n > 0 && s[0] == '-';
    if (std::find_if(s, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
        // An integer: as int64 or uint64 when it fits, else as a double (as the reader does).
        if (negative) {
            if (auto r = std::from_chars(s, end, out.i); r.ec == std::errc() && r.ptr == end) {
                out.kind = JsonNumber::Int64;
                return true;
            }
        } else if (auto r = std::from_chars(s, end, out.u); r.ec == std::errc() && r.ptr == end) {
            out.kind = JsonNumber::Uint64;
            return true;
        }
    }
    out.kind = JsonNumber::Double;
    const auto r = std::from_chars(s, end, out.d);  // correctly rounded
    if (r.ec == std::errc()) return true;
    if (r.ec != std::errc::result_out_of_range) return false;
    // Out of range: beyond the largest double, or so small it is zero. The decimal exponent of
    // the first significant digit tells which.
    const char* p = negative ? s + 1 : s;
    long position = 0;  // of the first nonzero digit: 0 for the units digit, -1 for tenths
    long intDigits = 0;
    bool seen = false, inFraction = false;
    long exponent = 0;
    for (; p < end; ++p) {
        if (*p == '.') {
            inFraction = true;
        } else if (*p == 'e' || *p == 'E') {
            const char* e = p + 1;
            const bool expNegative = e < end && *e == '-';
            if (e < end && (*e == '-' || *e == '+')) ++e;
            for (; e < end && exponent < 100000; ++e) exponent = exponent * 10 + (*e - '0');
            if (expNegative) exponent = -exponent;
            break;
        } else if (!inFraction) {
            if (!seen && *p != '0') { seen = true; position = intDigits; }
            ++intDigits;
        } else if (!seen && *p != '0') {
            seen = true;
            position = -(p - std::find(s, end, '.'));
        }
    }
    if (seen && position >= 0) position = intDigits - 1 - position;
    if (seen && position + exponent > 0) return false;  // too large
    out.d = negative ? -0.0 : 0.0;
    return true;
}

JsonParseResult finish(const rapidjson::ParseResult& r, Refusal refusal, int maxDepth, size_t consumed, size_t length) {
    JsonParseResult out;
    if (r.IsError()) {
        out.ok = false;
        out.offset = r.Offset();
        switch (refusal) {
        case Refusal::depth: out.reason = "nesting deeper than " + std::to_string(maxDepth) + " levels"; break;
        case Refusal::range: out.reason = "number out of the double range"; break;
        case Refusal::surrogate: out.reason = "string holds a lone surrogate (\\uD800-\\uDFFF)"; break;
        case Refusal::none:
            out.reason = r.Code() == rapidjson::kParseErrorNumberTooBig ? "number out of the double range"
                                                                        : rapidjson::GetParseError_En(r.Code());
            break;
        }
        return out;
    }
    // The reader ends at a NUL byte; whatever follows it is text after the document.
    if (consumed < length) {
        out.ok = false;
        out.offset = consumed;
        out.reason = rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular);
    }
    return out;
}

}  // namespace json_detail

}  // namespace engine
