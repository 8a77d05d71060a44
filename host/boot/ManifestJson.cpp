// Strict JSON helpers for the content records.
#include "host/boot/ManifestJson.h"

#include "engine/io/JsonParse.h"

namespace manifest_json {

// Callers that do not want the reason pass a null error.
void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// The flag makes the parser refuse badly encoded text too. The object check is needed because the
// readers use FindMember, which requires an object: [1] parses but is refused here.
bool parseObject(std::string_view text, rapidjson::Document& doc, const char* what, std::string* error) {
    if (auto parsed = engine::parseJson<rapidjson::kParseValidateEncodingFlag>(text, doc); !parsed) {
        setError(error, std::string(what) + ": " + parsed.describe());
        return false;
    }
    if (!doc.IsObject()) {
        setError(error, std::string(what) + ": the top level is not a JSON object");
        return false;
    }
    return true;
}

namespace {
// A key present with the value null still gives a pointer, so the readers report a wrong type
// rather than treat it as missing.
const rapidjson::Value* member(const rapidjson::Value& obj, const char* key) {
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}
// Returns false so a reader can report and leave in one statement; path "items" and key "mHash"
// give "items.mHash must be a string".
bool wrongType(const std::string& path, const char* key, const char* expected, std::string* error) {
    setError(error, path + "." + key + " must be " + expected);
    return false;
}
}  // namespace

// A missing key is a success that leaves out at the caller's default; a wrong type fails and
// leaves it unchanged too.
bool readString(const rapidjson::Value& obj, const char* key, std::string& out, const std::string& path,
                std::string* error) {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return true;
    if (!v->IsString()) return wrongType(path, key, "a string", error);
    // The explicit length keeps text after an embedded zero character.
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

bool readBool(const rapidjson::Value& obj, const char* key, bool& out, const std::string& path, std::string* error) {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return true;
    // Nothing is converted: 1 and "true" are both refused.
    if (!v->IsBool()) return wrongType(path, key, "true or false", error);
    out = v->GetBool();
    return true;
}

bool readSize(const rapidjson::Value& obj, const char* key, int64_t& out, const std::string& path, std::string* error) {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return true;
    if (!v->IsInt64() || v->GetInt64() < 0) return wrongType(path, key, "a whole number (0 or more)", error);
    out = v->GetInt64();
    return true;
}

bool readStringList(const rapidjson::Value& obj, const char* key, std::vector<std::string>& out,
                    const std::string& path, std::string* error) {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return true;
    if (!v->IsArray()) return wrongType(path, key, "an array of strings", error);
    // Collected apart, so a bad element late in the array leaves out unchanged. An empty array
    // does replace it.
    std::vector<std::string> items;
    for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
        const rapidjson::Value& e = (*v)[i];
        if (!e.IsString()) {
            setError(error, path + "." + key + "[" + std::to_string(i) + "] must be a string");
            return false;
        }
        items.emplace_back(e.GetString(), e.GetStringLength());
    }
    out = std::move(items);
    return true;
}

bool isSafeFileName(std::string_view name) {
    if (name.find("..") != std::string_view::npos) return false;
    // Unsigned, because a signed char would make UTF-8 bytes negative and so refuse them as below
    // 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

}  // namespace manifest_json
