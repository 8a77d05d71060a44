// Error texts of the bounded JSON parse.
#include "engine/io/JsonParse.h"

namespace engine {

std::string JsonParseResult::describe() const {
    return "not valid JSON at offset " + std::to_string(offset) + ": " + reason;
}

namespace json_detail {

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
