// The cached per-frame method call: self is the table, errors are logged with their traceback,
// and the stack is as it was after every call, nested or not, failed or not.
#include "LuaTestEnv.h"

#include "luabind/MethodCall.h"

using namespace luabind_test;

namespace {

class MethodCallTest : public LuaTest {
protected:
    luabind::MethodCall call(const char* table, const char* key) { return luabind::MethodCall(env->GetTable(table), key); }
};

TEST_F(MethodCallTest, CallsWithTheTableAndLeavesTheStackAsFound) {
    run(R"(
        t = { n = 0 }
        function t.Step(self) self.n = self.n + 1 end
        bad = {}
        function bad.Step() error("step failed") end
        outer = {}
        function outer.Step() NestedCall() end
    )");
    luabind::MethodCall step = call("t", "Step");
    luabind::MethodCall failing = call("bad", "Step");
    lua_State* L = env->L();
    // A call made from inside another call (a script calling into the host, which forwards).
    lua_pushlightuserdata(L, &step);
    lua_pushcclosure(
        L,
        [](lua_State* s) -> int {
            (*static_cast<const luabind::MethodCall*>(lua_touserdata(s, lua_upvalueindex(1))))();
            return 0;
        },
        1);
    lua_setglobal(L, "NestedCall");
    luabind::MethodCall nesting = call("outer", "Step");
    lua_pushinteger(L, 7);  // something of the caller's on the stack
    const int top = lua_gettop(L);

    struct Row { const char* name; const luabind::MethodCall* c; bool ok; };
    const Row rows[] = {{"plain", &step, true}, {"failing", &failing, false}, {"nested", &nesting, true}, {"plain again", &step, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ((*row.c)(), row.ok);
        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_EQ(lua_tointeger(L, -1), 7);
    }
    EXPECT_EQ(runAs<int64_t>("return t.n"), 3);
    EXPECT_TRUE(log.containsSubstring("step failed"));
    EXPECT_TRUE(log.containsSubstring("stack traceback"));
    lua_pop(L, 1);
}

TEST_F(MethodCallTest, NothingToCallIsNoCallAndNoError) {
    run("t = { Step = 5 } u = {}");
    luabind::MethodCall notAFunction = call("t", "Step");
    luabind::MethodCall missing = call("u", "Step");
    luabind::MethodCall empty;
    for (const luabind::MethodCall* c : {&notAFunction, &missing, &empty}) {
        EXPECT_FALSE(c->valid());
        EXPECT_FALSE((*c)());
    }
    EXPECT_FALSE(log.containsSubstring("script error"));
}

TEST_F(MethodCallTest, KnowsItsTableAndFailsCleanlyOnceTheEnvironmentIsClosed) {
    run("t = { Step = function() end } same = t");
    luabind::LuaTable t = env->GetTable("t");
    luabind::MethodCall step(t, "Step");
    EXPECT_TRUE(step.isFor(t));
    EXPECT_FALSE(step.isFor(env->GetTable("same")));  // the same table through another handle
    EXPECT_TRUE(step());
    env.reset();
    EXPECT_FALSE(step.valid());
    EXPECT_FALSE(step());
}

}  // namespace
