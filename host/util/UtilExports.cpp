// Lua exports of the small utilities (and of DbParser, the codec's script-facing name).
#include <optional>
#include <string>

#include "engine/scene/Transform.h"
#include "host/script/DbParser.h"
#include "host/util/DebugUtility.h"
#include "host/util/JsonHelper.h"
#include "host/util/SceneObjectExtention.h"
#include "host/util/TimeOutGenerator.h"
#include "host/util/UtilExports.h"
#include "luabind/Luabind.h"

void ExportUtil(luabind::Exporter& ex) {
    // nil passes through the codec and the formatter unchanged, as blank text does.
    using Text = std::optional<std::string>;
    ex.cls<JsonHelper>("JsonHelper").staticFunction("FormatJsonString", [](Text str) -> Text {
        if (!str) return str;
        return JsonHelper::FormatJsonString(*str);
    });
    ex.cls<DbParser>("DbParser")
        .staticFunction("Decode", [](Text text) -> Text { return text ? Text(DbParser::Decode(*text)) : text; })
        .staticFunction("Encode", [](Text text) -> Text { return text ? Text(DbParser::Encode(*text)) : text; });
    ex.cls<DebugUtility>("DebugUtility").staticFunction("LogWithColor", [](const std::string& message) {
        DebugUtility::LogWithColor(message);
    });
    ex.cls<TimeOutGenerator>("TimeOutGenerator")
        .constructor<float>()
        .field<&TimeOutGenerator::fInternalTime>("fInternalTime")
        .field<&TimeOutGenerator::nLastTime>("nLastTime")
        .method("orTimeOut", [](TimeOutGenerator& self) { return self.orTimeOut(); });
    auto findDeepChild = [](engine::Transform* aParent, const std::string& aName) {
        return SceneObjectExtention::FindDeepChild(aParent, aName);
    };
    ex.cls<SceneObjectExtention>("SceneObjectExtention").staticFunction("FindDeepChild", findDeepChild);
    // As an extension method it is also callable on a transform: t:FindDeepChild("CurvePos").
    ex.cls<engine::Transform>().method("FindDeepChild", [](engine::Transform& self, const std::string& aName) {
        return SceneObjectExtention::FindDeepChild(&self, aName);
    });
}
