// Streams the parse straight into an indented writer, so numbers are copied digit for digit.
#include "host/util/JsonHelper.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <stdexcept>
#include <optional>

#include "luabind/Declare.h"

#include "engine/io/JsonParse.h"

namespace {

// The stock writers quote raw numbers; these are numbers, written as they came.
class NumberKeepingWriter : public rapidjson::PrettyWriter<rapidjson::StringBuffer> {
public:
    using PrettyWriter::PrettyWriter;
    bool RawNumber(const Ch* str, rapidjson::SizeType length, bool) {
        return RawValue(str, length, rapidjson::kNumberType);
    }
};

}  // namespace

std::string JsonHelper::FormatJsonString(std::string_view str) {
    if (str.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::string(str);
    rapidjson::StringBuffer out;
    NumberKeepingWriter writer(out);
    writer.SetIndent(' ', 4);
    // Nesting is bounded: a log helper must not turn a hostile text into gigabytes of indentation.
    constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag;
    const engine::JsonParseResult result = engine::parseJsonSax<kFlags>(str, writer);
    if (!result) throw std::invalid_argument("JsonHelper.FormatJsonString: " + result.describe());
    std::string formatted(out.GetString(), out.GetSize());
    if (formatted == "null") return std::string(str);
    return formatted;
}

// nil passes through the formatter unchanged, as blank text does.
SLOT_EXPORT(JsonHelper, "JsonHelper") {
    c.staticFunction("FormatJsonString", [](std::optional<std::string> str) -> std::optional<std::string> {
        if (!str) return str;
        return JsonHelper::FormatJsonString(*str);
    })
        .params({"str"});
}
