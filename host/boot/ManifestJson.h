// Shared reading and writing helpers for the version file and manifest records: strict type
// checks with a path in every error, and the file-name rule for names taken from manifests.
#pragma once
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace manifest_json {

// Parses `text` into `doc`; false with a message naming the offset when it is not JSON or its
// root is not an object.
bool parseObject(std::string_view text, rapidjson::Document& doc, const char* what, std::string* error);

// Each reader leaves `out` untouched when the key is absent, and fails (message names `path`)
// when it is present with another type.
bool readString(const rapidjson::Value& obj, const char* key, std::string& out, const std::string& path,
                std::string* error);
bool readBool(const rapidjson::Value& obj, const char* key, bool& out, const std::string& path, std::string* error);
// A whole number from 0 to 2^63-1 (a size, a serial).
bool readSize(const rapidjson::Value& obj, const char* key, int64_t& out, const std::string& path, std::string* error);
bool readStringList(const rapidjson::Value& obj, const char* key, std::vector<std::string>& out,
                    const std::string& path, std::string* error);

// A name that is used as a file name inside one folder: no separators, no "..", no drive or
// scheme colon, no control characters.
bool isSafeFileName(std::string_view name);


void setError(std::string* error, std::string message);

// Writes `key` and `list` as an array of strings.
template <class Writer>
void writeStringList(Writer& w, const char* key, const std::vector<std::string>& list) {
    w.Key(key);
    w.StartArray();
    for (const auto& s : list) w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    w.EndArray();
}

// The text `body(writer)` writes, indented by 4 spaces when `pretty`.
template <class Body>
std::string writeJson(bool pretty, Body&& body) {
    rapidjson::StringBuffer buffer;
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
        w.SetIndent(' ', 4);
        body(w);
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
        body(w);
    }
    return buffer.GetString();
}

}  // namespace manifest_json
