// Bound components: keys read once on the first frame, calls with the table first, unbinding
// by table identity, and script errors that leave the binding and the frame loop running.
#include "ScriptFixture.h"

#include "host/script/LuaBindBasicComponent.h"
#include "host/script/LuaBindEmptyComponent.h"
#include "host/script/LuaBindUpdateComponent.h"

namespace {

using BoundTest = ScriptFixture;

TEST_F(BoundTest, UpdateIsReadOnceAndMissingKeysMakeNoCalls) {
    run(R"(
        t = {}
        function t.Update(self) rec(self == t and "t" or "wrong self") end
        empty = {}
        emptyComp = Host.LuaBindUpdateComponent.Bind(obj, empty)
        Host.LuaBindUpdateComponent.Bind(obj, t)
    )");
    EXPECT_EQ(frames(2), "t t");
    // Added later: not seen until the key-reading step runs again.
    run("function empty.Update(self) rec(self == t and 'empty@t' or 'empty') end");
    EXPECT_EQ(frames(1), "t");
    run("emptyComp:Start()");
    EXPECT_EQ(frames(1), "empty t");
    // The cached function is called with whatever table the component holds now.
    run("emptyComp.mLuaTable = t");
    EXPECT_EQ(frames(1), "empty@t t");
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(BoundTest, UnBindRemovesEveryKindBoundToThatTableOnly) {
    run(R"(
        t1 = { Update = function() rec("t1") end }
        t2 = { Update = function() rec("t2") end }
        lookalike = { Update = t1.Update }   -- equal contents, another table
        for _, C in ipairs({ Host.LuaBindUpdateComponent, Host.LuaBindBasicComponent,
                             Host.LuaBindEmptyComponent, Host.GameLua.MouseBehaviour }) do
            C.Bind(obj, t1)
        end
        Host.LuaBindUpdateComponent.Bind(obj, t2)
        Host.LuaBindUpdateComponent.Bind(obj, lookalike)
        Host.LuaBindComponentBase.UnBind(obj, t1)
        Host.LuaBindComponentBase.UnBind(nil, t2)
    )");
    EXPECT_EQ(obj->getComponents<LuaBindComponentBase>().size(), 2u);
    EXPECT_EQ(frames(1), "t2 t1");
    run("Host.LuaBindComponentBase.UnBindAll(obj)");
    EXPECT_TRUE(obj->getComponents<LuaBindComponentBase>().empty());
    EXPECT_EQ(frames(1), "");
}

TEST_F(BoundTest, BasicForwardsStartDisableDestroyInOrder) {
    run(R"(
        b = {}
        for _, k in ipairs({ "Start", "OnDisable", "OnDestroy" }) do
            b[k] = function(self) rec(k .. (self == b and "" or "?")) end
        end
        Host.LuaBindBasicComponent.Bind(obj, b)
    )");
    EXPECT_EQ(calls(), "");  // keys are read on the first frame, after Bind returned
    EXPECT_EQ(frames(1), "Start");
    obj->setActive(false);
    obj->setActive(true);
    EXPECT_EQ(calls(), "OnDisable");
    engine::Object::destroy(obj);
    EXPECT_EQ(calls(), "OnDisable OnDestroy");
}

TEST_F(BoundTest, ScriptErrorIsLoggedWithTracebackAndTheNextFrameRuns) {
    run(R"(
        u = { n = 0 }
        function u.Update(self)
            self.n = self.n + 1
            if self.n == 1 then error("update failed") end
            rec(self.n)
        end
        Host.LuaBindUpdateComponent.Bind(obj, u)
    )");
    const int stackTop = lua_gettop(env->L());
    EXPECT_EQ(frames(1), "");
    EXPECT_TRUE(logs.containsSubstring("update failed"));
    EXPECT_TRUE(logs.containsSubstring("stack traceback"));
    EXPECT_EQ(frames(2), "2 3");
    EXPECT_EQ(errorLines(), 1u);
    EXPECT_EQ(lua_gettop(env->L()), stackTop);  // the frame leaves the stack as it found it
}

TEST_F(BoundTest, OtherUpdateAndApplicationEventsForwardTheirKeys) {
    run(R"(
        o = {}
        function o.FixedUpdate(self) rec("Fixed") end
        function o.LateUpdate(self) rec("Late") end
        a = {}
        function a.OnApplicationFocus(self, focus) rec("Focus:" .. tostring(focus)) end
        function a.OnApplicationPause(self, paused) rec("Pause:" .. tostring(paused)) end
        Host.LuaBindOtherUpdateLuaBehaviour.Bind(obj, o)
        Host.LuaBindApplicationBehaviour.Bind(obj, a)
    )");
    // The first frame's physics step comes before the keys are read.
    EXPECT_EQ(frames(1), "Late");
    EXPECT_EQ(frames(1), "Fixed Late");
    world.sendAppFocus(false);
    world.sendAppPause(true);
    EXPECT_EQ(calls(), "Focus:false Pause:true");
}

}  // namespace
