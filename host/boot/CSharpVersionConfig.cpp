// The version file record: parse and write.
#include "host/boot/CSharpVersionConfig.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "host/boot/ManifestJson.h"

std::shared_ptr<CSharpVersionConfig> CSharpVersionConfig::Parse(std::string_view text, std::string* error) {
    rapidjson::Document doc;
    if (!manifest_json::parseObject(text, doc, "CSharpVersionConfig", error)) return nullptr;
    auto config = std::make_shared<CSharpVersionConfig>();
    const std::string path = "CSharpVersionConfig";
    if (!manifest_json::readStringList(doc, "versionList", config->versionList, path, error)) return nullptr;
    if (!manifest_json::readStringList(doc, "testUsers", config->testUsers, path, error)) return nullptr;
    return config;
}

namespace {
template <class W>
void writeList(W& w, const char* key, const std::vector<std::string>& list) {
    w.Key(key);
    w.StartArray();
    for (const auto& s : list) w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    w.EndArray();
}
template <class W>
void writeAll(W& w, const CSharpVersionConfig& c) {
    w.StartObject();
    writeList(w, "versionList", c.versionList);
    writeList(w, "testUsers", c.testUsers);
    w.EndObject();
}
}  // namespace

std::string CSharpVersionConfig::ToJson(bool pretty) const {
    rapidjson::StringBuffer buffer;
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
        w.SetIndent(' ', 4);
        writeAll(w, *this);
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
        writeAll(w, *this);
    }
    return buffer.GetString();
}
