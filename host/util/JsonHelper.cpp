// Streams the parse straight into an indented writer, so numbers are copied digit for digit.
#include "host/util/JsonHelper.h"

#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>

#include <stdexcept>
#include <optional>

#include "luabind/Declare.h"

namespace {

constexpr int kMaxDepth = 512;

// The stock writers quote raw numbers; these are numbers, written as they came. Nesting is
// bounded: a log helper must not turn a hostile text into gigabytes of indentation.
class NumberKeepingWriter : public rapidjson::PrettyWriter<rapidjson::StringBuffer> {
public:
    using PrettyWriter::PrettyWriter;
    bool RawNumber(const Ch* str, rapidjson::SizeType length, bool) {
        return RawValue(str, length, rapidjson::kNumberType);
    }
    bool StartObject() { return ++depth <= kMaxDepth && PrettyWriter::StartObject(); }
    bool StartArray() { return ++depth <= kMaxDepth && PrettyWriter::StartArray(); }
    bool EndObject(rapidjson::SizeType n = 0) { --depth; return PrettyWriter::EndObject(n); }
    bool EndArray(rapidjson::SizeType n = 0) { --depth; return PrettyWriter::EndArray(n); }
    int depth = 0;
};

}  // namespace

std::string JsonHelper::FormatJsonString(std::string_view str) {
    std::string text(str);  // the reader wants a terminated buffer
    // The reader stops at a NUL, which would hide what follows it.
    if (auto nul = text.find('\0'); nul != std::string::npos)
        throw std::invalid_argument("JsonHelper.FormatJsonString: not valid JSON at offset " +
                                    std::to_string(nul) + ": NUL character");
    rapidjson::StringBuffer out;
    NumberKeepingWriter writer(out);
    writer.SetIndent(' ', 4);
    rapidjson::Reader reader;
    rapidjson::StringStream in(text.c_str());
    constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag |
                                rapidjson::kParseIterativeFlag;
    auto result = reader.Parse<kFlags>(in, writer);
    if (result.IsError()) {
        if (result.Code() == rapidjson::kParseErrorDocumentEmpty) return text;
        if (result.Code() == rapidjson::kParseErrorTermination)
            throw std::invalid_argument("JsonHelper.FormatJsonString: nesting deeper than " + std::to_string(kMaxDepth) +
                                        " levels at offset " + std::to_string(result.Offset()));
        throw std::invalid_argument(std::string("JsonHelper.FormatJsonString: not valid JSON at offset ") +
                                    std::to_string(result.Offset()) + ": " +
                                    rapidjson::GetParseError_En(result.Code()));
    }
    std::string formatted(out.GetString(), out.GetSize());
    if (formatted == "null") return text;
    return formatted;
}

// nil passes through the formatter unchanged, as blank text does.
SLOT_EXPORT(JsonHelper, "JsonHelper") {
    c.staticFunction("FormatJsonString", [](std::optional<std::string> str) -> std::optional<std::string> {
        if (!str) return str;
        return JsonHelper::FormatJsonString(*str);
    });
}
