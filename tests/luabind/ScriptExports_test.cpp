// The host/script exports as scripts use them: managers, the main-thread queue, shared values.
#include "LuaTestEnv.h"

#include "engine/core/SceneObject.h"
#include "host/script/GlobalVariable.h"
#include "host/script/MainThreadEventManager.h"

using namespace luabind_test;

using ScriptExportsTest = LuaTest;

// Runs Lua chunks against the exported Host table and checks the outcome from both sides: events
// raised in Lua or in C++ reach the same script listener, and a static flag written on one side is
// read on the other. Chunks leave results in Lua globals such as Seen and mt, which later chunks
// read, so the steps of the event test depend on their order.
TEST_F(ScriptExportsTest, EventManagerInstancesAndMainThreadQueue) {
    run("local em = Host.EventManager()\n"
        "Seen = {}\n"
        "local function f(o) Seen[#Seen + 1] = o end\n"
        "em:AddListener('a', f)\n"
        "em:Brocast('a', 1) em:Brocast('a', 'two')\n"
        "assert(em:orContainListenFunc('a', f))\n"
        "em:RemoveListener('a')\n"
        "assert(not em:orContainListenFunc('a', f))\n"
        "holder = Host.SceneObject.CreateObject('events')\n"
        "mt = holder:AddComponent(Host.MainThreadEventManager)\n"
        "mt:AddListener('q', function(o) Seen[#Seen + 1] = 'queued:' .. o end)\n"
        "mt:Brocast('q', 'x')\n");
    EXPECT_EQ(runAs<std::string>("return Seen[1] .. Seen[2] .. #Seen"), "1two2");
    // The component the script added, so the next event enters the same queue from C++.
    auto* mt = world.findObject("events")->getComponent<MainThreadEventManager>();
    ASSERT_NE(mt, nullptr);
    mt->Brocast("q", std::any(std::string("from host")));
    // The script's 'x' and the host's event both wait; Seen stays at two entries until the frame
    // runs.
    EXPECT_EQ(runAs<int64_t>("return mt.queuedCount"), 2);
    world.runFrame();  // delivered on the frame, in order
    EXPECT_EQ(runAs<std::string>("return Seen[3] .. ',' .. Seen[4]"), "queued:x,queued:from host");
    run("mt:Clear()");
}

TEST_F(ScriptExportsTest, GlobalVariableAndDelegateUtility) {
    // The flag is static and outlives a test, so it starts from a known value.
    GlobalVariable::bMainSceneInitFinish = false;
    run("Host.GlobalVariable.bMainSceneInitFinish = true");
    EXPECT_TRUE(GlobalVariable::bMainSceneInitFinish);
    GlobalVariable::bMainSceneInitFinish = false;
    EXPECT_EQ(runAs<bool>("return Host.GlobalVariable.bMainSceneInitFinish"), false);
    EXPECT_EQ(runAs<bool>("local f = function() end return Host.DelegateUtility.CheckFunIsExist({ print, f }, f)"), true);
    // A new function is not in the list: the check goes by identity.
    EXPECT_EQ(runAs<bool>("return Host.DelegateUtility.CheckFunIsExist({ print }, function() end)"), false);
    EXPECT_EQ(runAs<bool>("return Host.GlobalComponent.Instance == Host.GlobalComponent.Instance"), true);
    EXPECT_EQ(runAs<bool>("return Host.GlobalEventManager.Instance == Host.GlobalEventManager.Instance"), true);
}
