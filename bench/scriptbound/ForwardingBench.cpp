// Per-frame forwarding of LuaBindUpdateComponent for 1,000 bound tables, against a raw loop
// of lua_rawgeti + lua_pcall over the same tables in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <cstdio>
#include <map>
#include <string>

#include "engine/core/World.h"
#include "host/script/LuaBindUpdateComponent.h"
#include "host/HostExports.h"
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

void RawLoop(benchmark::State& state) {
    auto env = makeEnv();
    lua_State* L = env->L();
    std::vector<int> tables, updates;
    lua_getglobal(L, "tables");
    for (int i = 1; i <= kTables; ++i) {
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, "Update");
        // luaL_ref pops the value on top of the stack, so the function has to be taken first and
        // its table second; swapping the two would store them in the wrong lists.
        updates.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
        tables.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    }
    lua_pop(L, 1);
    for (auto _ : state) {
        for (int i = 0; i < kTables; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, updates[i]);
            lua_rawgeti(L, LUA_REGISTRYINDEX, tables[i]);
            // No results are requested, so a successful call leaves the stack as it was. A failed
            // call leaves its error message, which must be popped or the stack would grow.
            if (lua_pcall(L, 1, 0, 0) != LUA_OK) lua_pop(L, 1);
        }
    }
    for (int i = 0; i < kTables; ++i) {
        luaL_unref(L, LUA_REGISTRYINDEX, updates[i]);
        luaL_unref(L, LUA_REGISTRYINDEX, tables[i]);
    }
}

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
BENCHMARK(Forwarding)->Unit(benchmark::kMicrosecond);

// The machine is shared: each case runs in several interleaved repetitions and the ratio is
// taken between the fastest repetition of each.
class MinRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            // Aggregate rows such as the mean and median are skipped, since only real repetitions
            // may compete for the fastest time.
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            auto [it, fresh] = best_.emplace(r.run_name.function_name, r.GetAdjustedRealTime());
            if (!fresh && r.GetAdjustedRealTime() < it->second) it->second = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // If a filter left RawLoop out, this lookup inserts zero, and the check on base below then
        // prevents a division by zero.
        const double base = best_["RawLoop"];
        std::printf("\nratios (fastest repetition / fastest RawLoop, same run; target <= 1.2x):\n");
        for (auto& [name, t] : best_)
            if (name != "RawLoop" && base > 0) std::printf("  %-12s %.3fx\n", name.c_str(), t / base);
    }

private:
    std::map<std::string, double> best_;
};

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=8", interleave = "--benchmark_enable_random_interleaving=true";
    // Placed right after the program name, so the same flags given on the command line come later
    // and take precedence. The strings must outlive Initialize, because args holds only pointers
    // into them.
    args.insert(args.begin() + 1, {reps.data(), interleave.data()});
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    MinRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
