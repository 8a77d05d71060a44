// The packaged bundle list: loading and lookups.
#include "host/boot/StreamingAssetsBundlePathDir.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/AsciiText.h"
#include "engine/core/Log.h"
#include "host/boot/ManifestJson.h"
#include "luabind/Declare.h"
#include "host/util/JoinUrl.h"

// Keeps the names of the packaged bundle files in one static list and answers whether a name is
// among them. LoadFromFolder reads the list file and passes its text to SetFromJson, which checks
// and lower-cases the names before orExistFile searches them. Until a load has succeeded the list
// is empty, so every lookup answers false.
std::vector<std::string> StreamingAssetsBundlePathDir::mBundleNameList;

bool StreamingAssetsBundlePathDir::orExistFile(std::string_view subfilePath) {
    const std::string lower = engine::toLowerAscii(subfilePath);
    return std::find(mBundleNameList.begin(), mBundleNameList.end(), lower) != mBundleNameList.end();
}

bool StreamingAssetsBundlePathDir::SetFromJson(std::string_view text, std::string* error) {
    mBundleNameList.clear();
    rapidjson::Document doc;
    std::vector<std::string> names;
    if (!manifest_json::parseObject(text, doc, "StreamingAssetsBundlePathDir", error) ||
        !manifest_json::readStringList(doc, "mBundleNameList", names, "StreamingAssetsBundlePathDir", error))
        return false;
    for (std::string& name : names) {
        if (!manifest_json::isSafeFileName(name) || name.empty()) {
            manifest_json::setError(error, "StreamingAssetsBundlePathDir: refused packaged file name \"" + name + "\"");
            return false;
        }
        name = engine::toLowerAscii(name);
    }
    mBundleNameList = std::move(names);
    return true;
}

std::string StreamingAssetsBundlePathDir::ToJson(const std::vector<std::string>& names, bool pretty) {
    return manifest_json::writeJson(pretty, [&](auto& w) {
        w.StartObject();
        manifest_json::writeStringList(w, "mBundleNameList", names);
        w.EndObject();
    });
}

bool StreamingAssetsBundlePathDir::LoadFromFolder(const std::string& packagedFolder) {
    const std::string path = JoinUrl(packagedFolder, mListFileName);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        mBundleNameList.clear();
        engine::Log::error("StreamingAssetsBundlePathDir: cannot read the packaged bundle list " + path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!SetFromJson(text.str(), &error)) {
        engine::Log::error(error + " (" + path + ")");
        return false;
    }
    return true;
}

SLOT_EXPORT(StreamingAssetsBundlePathDir, "StreamingAssetsBundlePathDir") {
    c.staticProperty("mBundleNameList", [] { return StreamingAssetsBundlePathDir::mBundleNameList; })
        .staticFunction<&StreamingAssetsBundlePathDir::orExistFile>("orExistFile")
        .params({"subfilePath"});
}
