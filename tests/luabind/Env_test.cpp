// Environments: chunk names, require order, script errors, handles, clean-up and disposal.
#include "LuaTestEnv.h"

#include <any>

#include "host/script/GlobalEventManager.h"

using namespace luabind_test;

using EnvTest = LuaTest;

// Exercises the Lua environment from the host side: running chunks, loading modules, holding
// tables and functions, and shutting down. Script failures come back as results or empty optionals
// and are checked there or in the captured log. Handles and listeners keep Lua values alive from
// the host, so the later tests follow when those are let go: plain handles wait for a clean-up,
// while registered callbacks block Dispose until they are removed. The event manager is one shared
// instance, so tests that use it clear it before and after.
TEST_F(EnvTest, ChunkResultsAndErrorsCarryTheChunkName) {
    EXPECT_EQ(runAs<int64_t>("return 40 + 2"), 42);
    // The failing index stands after the line break, hence the 2 in the expected position.
    auto r = env->DoString("local x = nil\nreturn x.y", "initscene");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find("[string \"initscene\"]:2:"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("stack traceback"), std::string::npos) << r.error;
    EXPECT_TRUE(log.containsSubstring("[string \"initscene\"]:2:"));
    // Fails while compiling, before anything runs, and must still carry the chunk name.
    auto syntax = env->DoString("return +", "broken");
    EXPECT_FALSE(syntax.ok);
    EXPECT_NE(syntax.error.find("[string \"broken\"]"), std::string::npos);
    EXPECT_EQ(runAs<int64_t>("return 1"), 1);  // the environment goes on
}

TEST_F(EnvTest, RequireAsksBuiltinsThenLoadersInOrderThenLuaSearch) {
    std::vector<std::string> asked;
    env->AddBuiltin("rapidjson", luabind::openRapidJson);
    // A loader returns the module's source text, or nullopt to pass the request on to the next
    // one.
    env->AddLoader([&](const std::string& n) -> std::optional<std::string> {
        asked.push_back("first:" + n);
        if (n == "both") return "return 'first'";
        return std::nullopt;
    });
    env->AddLoader([&](const std::string& n) -> std::optional<std::string> {
        asked.push_back("second:" + n);
        if (n == "both" || n == "second") return "return 'second'";
        // Would replace the built-in module if the loaders were asked before it.
        if (n == "rapidjson") return "return 'shadowed'";
        if (n == "string") return "return 'not the library'";
        return std::nullopt;
    });
    struct Row { const char* module; const char* expect; std::vector<std::string> asked; };
    const Row rows[] = {
        {"both", "first", {"first:both"}},
        {"second", "second", {"first:second", "second:second"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.module);
        asked.clear();
        // Each row needs a name that has not been required yet: require keeps loaded modules, so a
        // repeat would ask no loader and leave the list empty.
        EXPECT_EQ(runAs<std::string>(std::string("return require('") + row.module + "')"), row.expect);
        EXPECT_EQ(asked, row.asked);
    }
    asked.clear();
    EXPECT_EQ(runAs<std::string>("return type(require('rapidjson').encode)"), "function");
    EXPECT_TRUE(asked.empty());  // the built-in answered first
    std::string err = fail("require('nowhere')");
    EXPECT_NE(err.find("module 'nowhere' not found"), std::string::npos) << err;
    EXPECT_NE(err.find("no custom loader supplied 'nowhere'"), std::string::npos) << err;
    EXPECT_NE(err.find("no file"), std::string::npos) << err;  // Lua's own search came last
}

TEST_F(EnvTest, LoadedModuleErrorsNameTheModule) {
    env->AddLoader([](const std::string& n) -> std::optional<std::string> {
        if (n == "Lua/Bad") return "local t = nil\nreturn t.x";
        return std::nullopt;
    });
    std::string err = fail("require('Lua/Bad')");
    EXPECT_NE(err.find("Lua/Bad:2:"), std::string::npos) << err;
}

TEST_F(EnvTest, TableAndFunctionHandles) {
    run("T = { n = 1, s = 'x', sub = { 5, 6 }, add = function(self, a) return self.n + a end }"
        "function twice(x) return x * 2, 'done' end");
    luabind::LuaTable t = env->GetTable("T");
    ASSERT_TRUE(t.valid());
    EXPECT_EQ(t.get<int>("n"), 1);
    EXPECT_EQ(t.get<std::string>("s"), "x");
    // Lua itself would turn the number into a string; the typed read does not.
    EXPECT_EQ(t.get<std::string>("n"), std::nullopt);  // wrong type reads as missing
    EXPECT_EQ(t.get<bool>("n"), std::nullopt);
    EXPECT_EQ(t.get<int>("missing"), std::nullopt);
    EXPECT_EQ(t.get<std::vector<int>>("sub"), (std::vector<int>{5, 6}));
    EXPECT_TRUE(t.set("n", 10));
    // Read back by a script to show that set changed the live table and not a copy held by the
    // host.
    EXPECT_EQ(runAs<int64_t>("return T.n"), 10);
    auto r = t.callMethod("add", 5);
    ASSERT_TRUE(r.ok);
    // The table is passed as self and n is now 10, so 10 + 5 is 15. Lua integers arrive as int64_t
    // and floats as double; any_cast throws for another type.
    EXPECT_EQ(std::any_cast<int64_t>(r.values.at(0)), 15);
    luabind::LuaFunction f = env->GetFunction("twice");
    // Takes the first result and drops the second, 'done'; callResults keeps both.
    EXPECT_EQ(f.invoke<int>(21), 42);
    auto all = f.callResults(2.5);
    ASSERT_EQ(all.values.size(), 2u);
    EXPECT_DOUBLE_EQ(std::any_cast<double>(all.values[0]), 5.0);
    EXPECT_EQ(std::any_cast<std::string>(all.values[1]), "done");
    // Metamethod lookups are honoured; a failing __index is caught and logged.
    run("P = setmetatable({}, { __index = function(_, k) if k == 'bad' then error('boom') end return k .. '!' end })");
    luabind::LuaTable p = env->GetTable("P");
    EXPECT_EQ(p.get<std::string>("hi"), "hi!");
    EXPECT_EQ(p.get<std::string>("bad"), std::nullopt);
    EXPECT_TRUE(log.containsSubstring("boom"));
}

TEST_F(EnvTest, DroppedHandlesAreReleasedAtCleanUp) {
    // The table is reachable only through host handles; a weak table tells when it is freed.
    run("T = {} W = setmetatable({ T }, { __mode = 'v' })");
    {
        std::vector<luabind::LuaTable> handles;
        // Each call makes a handle with a slot of its own, even though all fifty refer to one
        // table.
        for (int i = 0; i < 50; ++i) handles.push_back(env->GetTable("T"));
        run("T = nil collectgarbage()");
        EXPECT_EQ(runAs<bool>("return W[1] ~= nil"), true);
        // A copied handle shares its slot, which is queued for release only when the last sharer
        // goes.
        auto copy = handles.front();
        handles.clear();
        EXPECT_EQ(env->PendingReleaseCount(), 49u);  // `copy` shares the first one's slot
    }
    // Leaving the block destroyed the copy, so the fiftieth slot has joined the queue, and just
    // once.
    EXPECT_EQ(env->PendingReleaseCount(), 50u);
    // A plain Lua collection cannot free the table: the queued slots still refer to it until the
    // host gives them up.
    run("collectgarbage()");
    EXPECT_EQ(runAs<bool>("return W[1] ~= nil"), true);  // released only at clean-up
    // Empties the queue first and then collects, so the weak entry in W is gone afterwards.
    env->FullGc();
    EXPECT_EQ(env->PendingReleaseCount(), 0u);
    EXPECT_EQ(runAs<bool>("return W[1] == nil"), true);
}

TEST_F(EnvTest, HandlesFailCleanlyAfterDispose) {
    run("T = { n = 1 } function f() return 1 end");
    luabind::LuaTable t = env->GetTable("T");
    luabind::LuaFunction f = env->GetFunction("f");
    // Table and function handles do not block disposal, unlike registered callbacks; they stay
    // behind and report failure from here on.
    EXPECT_TRUE(env->Dispose());
    EXPECT_TRUE(env->IsDisposed());
    EXPECT_FALSE(t.valid());
    EXPECT_EQ(t.get<int>("n"), std::nullopt);
    EXPECT_FALSE(t.set("n", 2));
    EXPECT_FALSE(f.call());
    EXPECT_EQ(f.invoke<int>(), std::nullopt);
    EXPECT_FALSE(env->DoString("return 1").ok);
    EXPECT_TRUE(log.containsSubstring("disposed environment"));
    env->Tick();  // no-ops
    // Disposing twice is allowed and still reports success.
    EXPECT_TRUE(env->Dispose());
}

TEST_F(EnvTest, DisposeRefusedWhileHostHoldsCallbacksAndListsThem) {
    // Listeners left by an earlier test would otherwise remain in the shared manager.
    GlobalEventManager::Instance().Clear();
    run("Handlers = {}\n"
        "function Handlers.onSpin(o) end\n"
        "local function onWin(o) end\n"
        "Host.GlobalEventManager.Instance:AddListener('spin', Handlers.onSpin)\n"
        "Host.GlobalEventManager.Instance:AddListener('win', onWin)\n");
    EXPECT_FALSE(env->Dispose());
    EXPECT_FALSE(env->IsDisposed());
    EXPECT_TRUE(log.containsSubstring("Dispose refused: 2 callback(s)"));
    EXPECT_TRUE(log.containsSubstring("function [string \"test\"]:2"));
    EXPECT_TRUE(log.containsSubstring("function [string \"test\"]:3"));
    run("Host.GlobalEventManager.Instance:RemoveListener('spin', Handlers.onSpin)");
    // Removing the listener with the same function also let go of its callback, so just the one
    // for 'win' is left.
    EXPECT_EQ(env->LiveCallbacks().size(), 1u);
    // Disposing from inside a running call of the environment is refused too.
    struct Ctx { static int dispose(lua_State* L) { lua_pushboolean(L, luabind::LuaEnv::FromState(L)->Dispose()); return 1; } };
    lua_register(env->L(), "DisposeNow", &Ctx::dispose);
    EXPECT_EQ(runAs<bool>("return DisposeNow()"), false);
    EXPECT_TRUE(log.containsSubstring("while a script call of this environment is running"));
    // Drops the last listener, after which nothing holds the environment back.
    GlobalEventManager::Instance().Clear();
    EXPECT_TRUE(env->Dispose());
}

TEST_F(EnvTest, LuaListenersInTheGlobalEventManager) {
    auto& gem = GlobalEventManager::Instance();
    gem.Clear();
    run("Got = {}\n"
        "function OnEvt(o) Got[#Got + 1] = o end\n"
        "local m = Host.GlobalEventManager.Instance\n"
        "m:AddListener('e', OnEvt)\n"
        "m:AddListener('e', OnEvt)\n"  // the same function is one listener
        "assert(m:orContainListenFunc('e', OnEvt))\n"
        "assert(not m:orContainListenFunc('e', function() end))\n");
    ASSERT_NE(gem.mEventManager.mEventManager.listeners("e"), nullptr);
    // Both additions passed the same Lua function, which must reach the manager as equal callbacks
    // for the second to be recognised as a duplicate.
    EXPECT_EQ(gem.mEventManager.mEventManager.listeners("e")->size(), 1u);
    gem.Brocast("e", std::any(int64_t{7}));
    gem.Brocast("e", std::any(std::string("seven")));
    // The table goes from Lua through the host's broadcast and back to a Lua listener with its
    // contents intact.
    run("Host.GlobalEventManager.Instance:Brocast('e', { k = 1 })");
    EXPECT_EQ(runAs<int64_t>("return Got[1]"), 7);
    EXPECT_EQ(runAs<std::string>("return Got[2]"), "seven");
    EXPECT_EQ(runAs<int64_t>("return Got[3].k"), 1);
    run("Host.GlobalEventManager.Instance:RemoveListener('e', OnEvt)");
    // The event keeps its list after the last removal; the list is merely empty.
    EXPECT_TRUE(gem.mEventManager.mEventManager.listeners("e")->empty());
    // A throwing listener is logged and the broadcast goes on to the next one.
    run("local m = Host.GlobalEventManager.Instance\n"
        "m:AddListener('x', function() error('listener failed') end)\n"
        "m:AddListener('x', function() Reached = true end)\n");
    // Sent without an argument. The failing listener was added first, so Reached is set only if
    // the broadcast survives it.
    gem.Brocast("x");
    EXPECT_TRUE(log.containsSubstring("listener failed"));
    EXPECT_TRUE(log.containsSubstring("stack traceback"));
    EXPECT_EQ(runAs<bool>("return Reached"), true);
    gem.Clear();
}
