// JsonHelper.FormatJsonString: any text is either refused or formatted into JSON, and
// formatting the result again changes nothing.
#include <rapidjson/reader.h>

#include <stdexcept>
#include <string>

#include "FuzzCheck.h"
#include "engine/io/JsonParse.h"
#include "host/util/JsonHelper.h"

FUZZ_TARGET(format_json) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string out;
    try {
        out = JsonHelper::FormatJsonString(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    if (out == text && out.find_first_not_of(" \t\r\n") == std::string::npos) return 0;  // empty stays
    rapidjson::BaseReaderHandler<> any;
    constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag;
    FUZZ_CHECK(engine::parseJsonSax<kFlags>(out, any).ok);
    FUZZ_CHECK(JsonHelper::FormatJsonString(out) == out);
    return 0;
}
