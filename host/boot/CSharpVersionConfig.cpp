// The version file record: parse and write.
#include "host/boot/CSharpVersionConfig.h"


#include "host/boot/ManifestJson.h"
#include "luabind/Declare.h"

std::shared_ptr<CSharpVersionConfig> CSharpVersionConfig::Parse(std::string_view text, std::string* error) {
    rapidjson::Document doc;
    if (!manifest_json::parseObject(text, doc, "CSharpVersionConfig", error)) return nullptr;
    auto config = std::make_shared<CSharpVersionConfig>();
    const std::string path = "CSharpVersionConfig";
    if (!manifest_json::readStringList(doc, "versionList", config->versionList, path, error)) return nullptr;
    if (!manifest_json::readStringList(doc, "testUsers", config->testUsers, path, error)) return nullptr;
    if (!manifest_json::readSize(doc, "nReleaseSerial", config->nReleaseSerial, path, error)) return nullptr;
    return config;
}

std::string CSharpVersionConfig::ToJson(bool pretty) const {
    return manifest_json::writeJson(pretty, [this](auto& w) {
        w.StartObject();
        manifest_json::writeStringList(w, "versionList", versionList);
        manifest_json::writeStringList(w, "testUsers", testUsers);
        if (nReleaseSerial >= 0) {
            w.Key("nReleaseSerial");
            w.Int64(nReleaseSerial);
        }
        w.EndObject();
    });
}

SLOT_EXPORT(CSharpVersionConfig, "CSharpVersionConfig") {
    c.sharedConstructor<>()
        .field<&CSharpVersionConfig::versionList>("versionList")
        .field<&CSharpVersionConfig::testUsers>("testUsers")
        .staticFunction("Parse", [](const std::string& text) { return CSharpVersionConfig::Parse(text); })
        .params({"text"})
        .method("ToJson", [](const CSharpVersionConfig& c) { return c.ToJson(); });
}
