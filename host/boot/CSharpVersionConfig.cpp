// The version file record: parse and write.
#include "host/boot/CSharpVersionConfig.h"


#include "host/boot/ManifestJson.h"
#include "host/boot/ScriptRecords.h"
#include "luabind/Declare.h"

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
    return manifest_json::writeJson(pretty, [this](auto& w) { writeAll(w, *this); });
}

SLOT_EXPORT(CSharpVersionConfig, "CSharpVersionConfig") {
    c.constructor<>()
        .field<&CSharpVersionConfig::versionList>("versionList")
        .field<&CSharpVersionConfig::testUsers>("testUsers")
        .staticFunction("Parse", [](const std::string& text) { return scriptCopy(CSharpVersionConfig::Parse(text)); })
        .method("ToJson", [](const CSharpVersionConfig& c) { return c.ToJson(); });
}
