// The one way outside JSON text is read: the whole length (an embedded NUL is trailing text),
// an iterative parse with a nesting limit checked while parsing, correctly rounded doubles,
// numbers beyond the double range and surrogate code points in strings refused.
// Numbers are read as text and converted here (std::from_chars), not by the reader's own
// full-precision path, which is undefined behaviour for a zero mantissa ("0e76").
#pragma once
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

constexpr int kJsonMaxDepth = 512;

struct JsonParseResult {
    bool ok = true;
    size_t offset = 0;
    std::string reason;  // empty when ok
    explicit operator bool() const { return ok; }
    // "not valid JSON at offset N: reason"
    std::string describe() const;
};

namespace json_detail {

enum class Refusal { none, depth, range, surrogate };

// True when the bytes hold a UTF-8 encoded surrogate (ED A0..BF xx): what a lone \uDC00..\uDFFF
// escape decodes to, and never valid UTF-8.
inline bool hasSurrogate(const char* s, size_t n) {
    for (size_t i = 0; i + 1 < n; ++i)
        if (static_cast<unsigned char>(s[i]) == 0xED && static_cast<unsigned char>(s[i + 1]) >= 0xA0) return true;
    return false;
}

// A JSON number's text as the value the reader's handlers take; false when beyond the double range.
struct JsonNumber {
    enum Kind { Int64, Uint64, Double } kind = Int64;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
};
bool convertNumber(const char* s, size_t n, JsonNumber& out);

// Forwards every event to `inner`, refusing what the reader itself lets through. With RawNumbers
// the number text goes on as it is, else it is converted.
template <class Inner, bool RawNumbers>
struct Bounded {
    Inner& inner;
    int maxDepth;
    int depth = 0;
    Refusal refusal = Refusal::none;

    bool refuse(Refusal r) {
        refusal = r;
        return false;
    }
    bool Null() { return inner.Null(); }
    bool Bool(bool b) { return inner.Bool(b); }
    bool Int(int i) { return inner.Int(i); }
    bool Uint(unsigned u) { return inner.Uint(u); }
    bool Int64(int64_t i) { return inner.Int64(i); }
    bool Uint64(uint64_t u) { return inner.Uint64(u); }
    bool Double(double d) { return std::isfinite(d) ? inner.Double(d) : refuse(Refusal::range); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        if constexpr (RawNumbers) {
            return inner.RawNumber(s, n, copy);
        } else {
            JsonNumber v;
            if (!convertNumber(s, n, v)) return refuse(Refusal::range);
            switch (v.kind) {
            case JsonNumber::Int64: return inner.Int64(v.i);
            case JsonNumber::Uint64: return inner.Uint64(v.u);
            case JsonNumber::Double: return inner.Double(v.d);
            }
            return false;
        }
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        return hasSurrogate(s, n) ? refuse(Refusal::surrogate) : inner.String(s, n, copy);
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) {
        return hasSurrogate(s, n) ? refuse(Refusal::surrogate) : inner.Key(s, n, copy);
    }
    bool StartObject() { return ++depth > maxDepth ? refuse(Refusal::depth) : inner.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { --depth; return inner.EndObject(n); }
    bool StartArray() { return ++depth > maxDepth ? refuse(Refusal::depth) : inner.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { --depth; return inner.EndArray(n); }
};

JsonParseResult finish(const rapidjson::ParseResult& r, Refusal refusal, int maxDepth, size_t consumed, size_t length);

}  // namespace json_detail

// Runs the SAX `handler` over `text`. ExtraFlags add to the iterative parse (e.g.
// kParseValidateEncodingFlag; kParseNumbersAsStringsFlag hands the handler numbers as text).
template <unsigned ExtraFlags = 0, class Handler>
JsonParseResult parseJsonSax(std::string_view text, Handler& handler, int maxDepth = kJsonMaxDepth) {
    constexpr bool kRaw = (ExtraFlags & rapidjson::kParseNumbersAsStringsFlag) != 0;
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag | ExtraFlags;
    rapidjson::MemoryStream in(text.data(), text.size());
    json_detail::Bounded<Handler, kRaw> bounded{handler, maxDepth};
    rapidjson::Reader reader;
    const rapidjson::ParseResult r = reader.Parse<kFlags>(in, bounded);
    return json_detail::finish(r, bounded.refusal, maxDepth, in.Tell(), text.size());
}

// Reads `text` into `doc` (replacing what it held). On failure `doc` holds null.
template <unsigned ExtraFlags = 0>
JsonParseResult parseJson(std::string_view text, rapidjson::Document& doc, int maxDepth = kJsonMaxDepth) {
    JsonParseResult result;
    auto generate = [&](rapidjson::Document& d) {
        result = parseJsonSax<ExtraFlags>(text, d, maxDepth);
        return result.ok;
    };
    doc.Populate(generate);
    if (!result.ok) doc.SetNull();
    return result;
}

}  // namespace engine
