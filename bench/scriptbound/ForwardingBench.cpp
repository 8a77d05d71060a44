// Per-frame forwarding of LuaBindUpdateComponent for 1,000 bound tables, against hand-written
// C API code doing the same work over the same tables in the same run: each call under the
// traceback handler (so an error keeps its traceback), the stack left as it was found.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/World.h"
#include "host/base/HostExports.h"
#include "host/script/LuaBindUpdateComponent.h"
#include "luabind/Luabind.h"

namespace {

// Measures what calling Update on 1,000 Lua tables through bound components costs per frame,
// relative to calling the same functions straight from the Lua registry. Both cases load the same
// script into a fresh environment, so the Lua work is identical and the difference is the
// forwarding. The main function asks for interleaved repetitions, and the reporter keeps the
// fastest one of each case until the end, when it prints the ratio.
constexpr int kTables = 1000;

// The same 1,000 tables for both cases; Update does a little real work.
const char* kScript = R"(
tables = {}
for i = 1, 1000 do
  local t = { n = 0 }
  function t.Update(self) self.n = self.n + 1 end
  tables[i] = t
end
)";

std::unique_ptr<luabind::LuaEnv> makeEnv() {
    auto ex = std::make_shared<luabind::Exporter>();
    luabind::ExportEngineClasses(*ex);
    ExportHostClasses(*ex);
    auto env = std::make_unique<luabind::LuaEnv>();
    env->Install(ex);
    env->DoString(kScript, "bench");
    return env;
}

// withHandler: each call under the traceback handler, as the binding does; without it an error
// would lose its traceback (shown for comparison, not a choice a host would make).
void rawLoop(benchmark::State& state, bool withHandler) {
    auto env = makeEnv();
    lua_State* L = env->L();
    std::vector<int> tables, updates;
    lua_getglobal(L, "tables");
    for (int i = 1; i <= kTables; ++i) {
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, "Update");
        updates.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
        tables.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    }
    lua_pop(L, 1);
    for (auto _ : state) {
        for (int i = 0; i < kTables; ++i) {
            if (withHandler) lua_pushcfunction(L, luabind::detail::traceback);  // the binding's own handler
            lua_rawgeti(L, LUA_REGISTRYINDEX, updates[i]);
            lua_rawgeti(L, LUA_REGISTRYINDEX, tables[i]);
            if (lua_pcall(L, 1, 0, withHandler ? -3 : 0) != LUA_OK) lua_pop(L, 1);
            if (withHandler) lua_pop(L, 1);
        }
    }
    for (int i = 0; i < kTables; ++i) {
        luaL_unref(L, LUA_REGISTRYINDEX, updates[i]);
        luaL_unref(L, LUA_REGISTRYINDEX, tables[i]);
    }
}

void RawLoop(benchmark::State& state) { rawLoop(state, true); }
void RawLoopBare(benchmark::State& state) { rawLoop(state, false); }

void Forwarding(benchmark::State& state) {
    // Declared before the world so that it is destroyed after it: the bound components go away
    // while the Lua state still exists.
    auto env = makeEnv();
    engine::World world;
    luabind::LuaTable tables = env->GetTable("tables");
    for (int i = 1; i <= kTables; ++i)
        LuaBindUpdateComponent::Bind(*world.createObject("bound"), *tables.get<luabind::LuaTable>(i));
    world.runFrame();  // first frames: the keys are read
    for (auto _ : state) world.runFrame();
}

}  // namespace

BENCHMARK(RawLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawLoopBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(Forwarding)->Unit(benchmark::kMicrosecond);

// The machine is shared: each case runs in several interleaved repetitions and the ratio is
// taken between the medians, so one disturbed repetition moves nothing.
int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=9", interleave = "--benchmark_enable_random_interleaving=true",
                aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {reps.data(), interleave.data(), aggregates.data()});
    return bench::runWithRatios(static_cast<int>(args.size()), args.data(), {{"Forwarding", "RawLoop"}, {"Forwarding", "RawLoopBare"}}, 1.2);
}
