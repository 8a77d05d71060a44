// Lua exports of the small utilities (and of DbParser, the codec's script-facing name).
#include <optional>
#include <string>

#include "engine/scene/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "host/script/DbParser.h"
#include "host/util/DebugUtility.h"
#include "host/util/JsonHelper.h"
#include "host/util/SceneObjectExtention.h"
#include "host/util/TimeOutGenerator.h"
#include "host/util/UtilExports.h"
#include "luabind/Luabind.h"

// Registers the small utilities for Lua in the order written: first two export functions, then
// classes whose static functions forward to C++ helpers through lambdas. Some helpers are added
// twice, once as a static function and once as a method on Graphic or Transform, and both forms
// reach the same code.
void ExportFindCamera(luabind::Exporter& ex);
void ExportTest_SceenSetting(luabind::Exporter& ex);

void ExportUtil(luabind::Exporter& ex) {
    ExportFindCamera(ex);
    ExportTest_SceenSetting(ex);

    // nil passes through the codec and the formatter unchanged, as blank text does.
    using Text = std::optional<std::string>;
    // A nil argument arrives as an empty optional and has to return before *str, which is
    // undefined on an empty one.
    ex.cls<JsonHelper>("JsonHelper").staticFunction("FormatJsonString", [](Text str) -> Text {
        if (!str) return str;
        return JsonHelper::FormatJsonString(*str);
    });
    // Text(...) gives both branches of the conditional the same type, so an absent text comes back
    // as it is and the codec is called only with a string.
    ex.cls<DbParser>("DbParser")
        .staticFunction("Decode", [](Text text) -> Text { return text ? Text(DbParser::Decode(*text)) : text; })
        .staticFunction("Encode", [](Text text) -> Text { return text ? Text(DbParser::Encode(*text)) : text; });
    ex.cls<DebugUtility>("DebugUtility").staticFunction("LogWithColor", [](const std::string& message) {
        DebugUtility::LogWithColor(message);
    });
    // nLastTime is writable from scripts and orTimeOut compares against it, so assigning it moves
    // the moment when the next interval ends.
    ex.cls<TimeOutGenerator>("TimeOutGenerator")
        .constructor<float>()
        .field<&TimeOutGenerator::fInternalTime>("fInternalTime")
        .field<&TimeOutGenerator::nLastTime>("nLastTime")
        .method("orTimeOut", [](TimeOutGenerator& self) { return self.orTimeOut(); });
    auto findDeepChild = [](engine::Transform* aParent, const std::string& aName) {
        return SceneObjectExtention::FindDeepChild(aParent, aName);
    };
    ex.cls<SceneObjectExtention>("SceneObjectExtention")
        .staticFunction("FindDeepChild", findDeepChild)
        .staticFunction("SetAlpha", [](engine::Graphic* image, float alpha) { SceneObjectExtention::SetAlpha(image, alpha); })
        .staticFunction("orContainRectTransform", [](engine::RectTransform* root, engine::RectTransform* item, engine::Camera* camera) {
            return SceneObjectExtention::orContainRectTransform(root, item, camera);
        });
    // Self comes as a reference, so this form hands on a non-null pointer; the static form passes
    // the image pointer as it arrived.
    ex.cls<engine::Graphic>().method("SetAlpha", [](engine::Graphic& self, float alpha) { SceneObjectExtention::SetAlpha(&self, alpha); });
    // As an extension method it is also callable on a transform: t:FindDeepChild("CurvePos").
    ex.cls<engine::Transform>().method("FindDeepChild", [](engine::Transform& self, const std::string& aName) {
        return SceneObjectExtention::FindDeepChild(&self, aName);
    });
}
