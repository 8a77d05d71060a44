// The utilities and DbParser as the scripts reach them through Host.*.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/base/Rc4Helper.h"
#include "host/base/HostExports.h"
#include "luabind/Luabind.h"

namespace {

// Runs Lua scripts against the host utilities to check what crosses the binding: nil arguments and
// results, errors raised from C++, object identity and constructor arguments. The fixture makes a
// world current, exports the engine and host classes into one exporter and installs it in the Lua
// environment before a test calls run(). The scripts do their own checks with Lua's assert.
class UtilExports : public ::testing::Test {
protected:
    UtilExports() {
        world.makeCurrent();
        auto ex = std::make_shared<luabind::Exporter>();
        luabind::ExportEngineClasses(*ex);
        ExportHostClasses(*ex);
        env.Install(ex);
        Rc4Helper::SetPackageIdentifier("com.Demo.Slot");
    }
    // A failed Lua assert comes back as a result that is not ok, and its message becomes the test
    // failure.
    void run(const char* script) {
        auto r = env.DoString(script, "util_test");
        EXPECT_TRUE(r.ok) << r.error;
    }
    engine::World world;
    luabind::LuaEnv env;
};

TEST_F(UtilExports, JsonHelperAndDbParserPassNilAndReportBadJson) {
    run(R"lua(
        local J, D = Host.JsonHelper, Host.DbParser
        assert(J.FormatJsonString('{"a":[1]}') == '{\n    "a": [\n        1\n    ]\n}')
        assert(J.FormatJsonString('') == '')
        assert(J.FormatJsonString(nil) == nil)
        local ok, err = pcall(J.FormatJsonString, '{"a":')
        assert(not ok and tostring(err):find('not valid JSON at offset', 1, true), tostring(err))
        assert(D.Encode("print('hi')") == '3F6B5C3DEBBB6264E4C354')
        assert(D.Decode('3f6b5c3debbb6264e4c354') == "print('hi')")
        assert(D.Decode(D.Encode('日志')) == '日志')
        assert(D.Decode('   ') == '   ' and D.Decode(nil) == nil)
    )lua");
}

// An interval of 0 has run out at the first poll. 1.5 has an exact float form, so comparing the
// field with == holds.
TEST_F(UtilExports, LogWithColorAndTimeOutGenerator) {
    engine::LogCapture log;
    run(R"lua(
        Host.DebugUtility.LogWithColor('from Lua')
        local t = Host.TimeOutGenerator(0)
        assert(t:orTimeOut())
        local slow = Host.TimeOutGenerator(1.5)
        assert(slow.fInternalTime == 1.5 and not slow:orTimeOut())
    )lua");
    EXPECT_TRUE(log.contains("<color=yellow>from Lua</color>"));
}

// Objects are compared by instance id, so the checks do not depend on two Lua values for one
// object being equal.
TEST_F(UtilExports, FindDeepChildAsStaticAndAsTransformMethod) {
    run(R"lua(
        local S = Host.SceneObject
        local root = S.CreateObject('root')
        local a = S.CreateObject('a', root)
        local pos = S.CreateObject('CurvePos', S.CreateObject('a1', a))
        local id = pos.transform:GetInstanceID()
        assert(Host.SceneObjectExtention.FindDeepChild(root.transform, 'CurvePos'):GetInstanceID() == id)
        assert(root.transform:FindDeepChild('CurvePos'):GetInstanceID() == id)
        assert(root.transform:FindDeepChild('nothing') == nil)
        assert(Host.SceneObjectExtention.FindDeepChild(nil, 'CurvePos') == nil)
    )lua");
}

// This program refers to none of these classes' code: their declarations are linked all the same.
TEST_F(UtilExports, DeclarationsInFilesNothingElseUsesAreExported) {
    run(R"lua(
        for _, name in ipairs({ 'GlobalVariable', 'DelegateUtility', 'EventManager', 'GlobalEventManager' }) do
            assert(type(Host[name]) == 'table', name .. ' missing')
        end
        assert(Host.GlobalVariable.nFirstLoginFacebookAwardMoneyCount == 1000000)
    )lua");
}

}  // namespace
