// The binding layer against hand-written Lua C API code doing the same work, in the same run.
// Each case runs 1000 operations per unit; `--instructions` counts them under callgrind.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// counted() and main() test this macro, so the program still builds where the header is absent.
// The cases then run and print their names, but no dumps are written.
#define SLOT_HAVE_CALLGRIND 1
#endif

#include "bench/common/RatioReporter.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "luabind/Luabind.h"

namespace {

struct Point {
    int x = 0;
    int getX() const { return x; }
    void setX(int v) { x = v; }
};

// The same methods on a class without properties: its __index is a plain method table, as in
// the lean hand-written baseline.
struct Counter {
    int x = 0;
    int getX() const { return x; }
    void setX(int v) { x = v; }
};

int add(int a, int b) { return a + b; }

// ---- hand-written baselines -----------------------------------------------------------------

const char* kRawPoint = "RawPoint";

int rawAdd(lua_State* L) {
    lua_pushinteger(L, luaL_checkinteger(L, 1) + luaL_checkinteger(L, 2));
    return 1;
}
int rawGetX(lua_State* L) {
    // The userdata holds a Point*, not a Point, hence the cast to Point** and the dereference.
    // Collecting the userdata frees only that pointer.
    auto* p = *static_cast<Point**>(luaL_checkudata(L, 1, kRawPoint));
    lua_pushinteger(L, p->getX());
    return 1;
}
int rawSetX(lua_State* L) {
    auto* p = *static_cast<Point**>(luaL_checkudata(L, 1, kRawPoint));
    p->setX(static_cast<int>(luaL_checkinteger(L, 2)));
    return 0;
}
// The leaner hand-written check: the metatable compared with an upvalue instead of looked up by name.
Point* fastSelf(lua_State* L) {
    // Upvalue 1 must be the class's metatable, so this works only inside closures created with it.
    // lua_getmetatable pushes nothing when there is no metatable, and the short circuit then skips
    // the comparison. luaL_typeerror does not return.
    if (!lua_getmetatable(L, 1) || !lua_rawequal(L, -1, lua_upvalueindex(1))) luaL_typeerror(L, 1, kRawPoint);
    lua_pop(L, 1);
    return *static_cast<Point**>(lua_touserdata(L, 1));
}
int fastGetX(lua_State* L) {
    lua_pushinteger(L, fastSelf(L)->getX());
    return 1;
}
int fastSetX(lua_State* L) {
    fastSelf(L)->setX(static_cast<int>(luaL_checkinteger(L, 2)));
    return 0;
}
// Userdata have no raw fields, so Lua calls this for each key read. "x" is answered from the
// struct, and any other key is looked up in the metatable's "methods" table, where an unknown name
// gives nil.
int rawIndex(lua_State* L) {
    auto* p = *static_cast<Point**>(luaL_checkudata(L, 1, kRawPoint));
    const char* k = luaL_checkstring(L, 2);
    if (std::strcmp(k, "x") == 0) {
        lua_pushinteger(L, p->x);
        return 1;
    }
    lua_getmetatable(L, 1);
    lua_getfield(L, -1, "methods");
    lua_getfield(L, -1, k);
    // The metatable and the methods table still lie below the result. Lua takes only the top value
    // and discards the rest.
    return 1;
}
int rawNewIndex(lua_State* L) {
    auto* p = *static_cast<Point**>(luaL_checkudata(L, 1, kRawPoint));
    const char* k = luaL_checkstring(L, 2);
    if (std::strcmp(k, "x") == 0) {
        p->x = static_cast<int>(luaL_checkinteger(L, 3));
        return 0;
    }
    return luaL_error(L, "no field %s", k);
}
// Null until Fixture's constructor sets it. Both the bound GetObject and rawGetObject read it at
// each call.
engine::SceneObject* gObject = nullptr;
// Returns the object's userdata from a weak cache, as the binding does.
int rawGetObject(lua_State* L) {
    // Upvalue 1 is the weak cache, keyed by the object's address as a light userdata.
    lua_pushvalue(L, lua_upvalueindex(1));
    // A cached userdata is used only while it still names the live object.
    if (lua_rawgetp(L, -1, gObject) == LUA_TUSERDATA && gObject->life()->object == gObject &&
        *static_cast<engine::SceneObject**>(lua_touserdata(L, -1)) == gObject)
        return 1;
    // Drops the nil or stale entry, so the cache table is on top again. The new userdata and its
    // copy then go above it, which puts the cache at -3 for lua_rawsetp.
    lua_pop(L, 1);
    auto* ud = static_cast<engine::SceneObject**>(lua_newuserdatauv(L, sizeof(void*), 0));
    *ud = gObject;
    luaL_setmetatable(L, kRawPoint);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, -3, gObject);
    return 1;
}

// The world, the Lua state and the native objects shared by all cases. RP and RP2 hold bare
// pointers to rawPoint, so a Fixture must stay at one address while scripts can run. env is
// declared after world and is therefore destroyed before it.
struct Fixture {
    engine::World world;
    std::unique_ptr<luabind::LuaEnv> env;
    Point point;
    Point rawPoint;
    Counter counter;

    Fixture() {
        world.makeCurrent();
        gObject = world.createObject("bench");
        auto ex = std::make_shared<luabind::Exporter>();
        luabind::ExportEngineClasses(*ex);
        ex->function<&add>("Add");
        ex->cls<Point>("Point")
            .method<&Point::getX>("GetX")
            .method<&Point::setX>("SetX")
            .field<&Point::x>("x");
        ex->cls<Counter>("Counter").method<&Counter::getX>("GetX").method<&Counter::setX>("SetX");
        ex->function("GetObject", [] { return gObject; });
        env = std::make_unique<luabind::LuaEnv>();
        env->Install(ex);
        lua_State* L = env->L();
        lua_register(L, "RawAdd", rawAdd);
        // Registers the metatable under the name that luaL_checkudata looks up, and leaves it on
        // the stack for the fields set below.
        luaL_newmetatable(L, kRawPoint);
        lua_newtable(L);
        lua_pushcfunction(L, rawGetX);
        lua_setfield(L, -2, "GetX");
        lua_pushcfunction(L, rawSetX);
        lua_setfield(L, -2, "SetX");
        // Pops the method table into the metatable under the key that rawIndex reads.
        lua_setfield(L, -2, "methods");
        lua_pushcfunction(L, rawIndex);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, rawNewIndex);
        lua_setfield(L, -2, "__newindex");
        lua_pop(L, 1);
        *static_cast<Point**>(lua_newuserdatauv(L, sizeof(void*), 0)) = &rawPoint;
        luaL_setmetatable(L, kRawPoint);
        lua_setglobal(L, "RP");
        // The leanest hand-written class: __index is a plain method table, self checked by
        // comparing the metatable with an upvalue.
        lua_newtable(L);
        // An absolute index, because the pushes below would shift a relative one.
        const int mt = lua_gettop(L);
        lua_newtable(L);
        lua_pushvalue(L, mt);
        // The metatable becomes upvalue 1 of the closure, which is what fastSelf compares with.
        // fastSetX needs the same.
        lua_pushcclosure(L, fastGetX, 1);
        lua_setfield(L, -2, "GetX");
        lua_pushvalue(L, mt);
        lua_pushcclosure(L, fastSetX, 1);
        lua_setfield(L, -2, "SetX");
        // Pops the method table, leaving the metatable on top. It stays there until the userdata
        // is stored as RP2 and the lua_pop after that removes it.
        lua_setfield(L, mt, "__index");
        *static_cast<Point**>(lua_newuserdatauv(L, sizeof(void*), 0)) = &rawPoint;
        lua_pushvalue(L, mt);
        lua_setmetatable(L, -2);
        lua_setglobal(L, "RP2");
        lua_pop(L, 1);
        lua_newtable(L);  // weak cache for rawGetObject
        lua_createtable(L, 0, 1);
        lua_pushstring(L, "v");
        // Weak values let the collector take a cached userdata that no script holds. The loop in
        // RawGetObj drops each result, so an entry may vanish at a collection and be made again on
        // the next call.
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushcclosure(L, rawGetObject, 1);
        lua_setglobal(L, "RawGetObject");
        env->SetGlobal("P", &point);
        env->SetGlobal("C", &counter);
        // Each loop first copies its function or object into a local, so that lookup is paid once
        // per unit and not per iteration. The member and field loops do a write and a read per
        // iteration, so their 1000 operations are 1000 such pairs.
        env->DoString(
            "function CallAdd() local f = Host.Add for i = 1, 1000 do f(i, 1) end end\n"
            "function CallRawAdd() local f = RawAdd for i = 1, 1000 do f(i, 1) end end\n"
            "function Members() local p = P for i = 1, 1000 do p:SetX(i) p:GetX() end end\n"
            "function PlainMembers() local p = C for i = 1, 1000 do p:SetX(i) p:GetX() end end\n"
            "function FastRawMembers() local p = RP2 for i = 1, 1000 do p:SetX(i) p:GetX() end end\n"
            "function Field() local p = P for i = 1, 1000 do p.x = i local y = p.x end end\n"
            "function RawField() local p = RP for i = 1, 1000 do p.x = i local y = p.x end end\n"
            "function GetObj() local f = Host.GetObject for i = 1, 1000 do f() end end\n"
            "function RawGetObj() local f = RawGetObject for i = 1, 1000 do f() end end\n"
            "T = {} function Inc(v) return v + 1 end",
            "bench");
    }
};

// Built on the first call, which comes when a case runs and not when it is registered. All later
// cases use the same Lua state and objects.
Fixture& fx() {
    static Fixture f;
    return f;
}

// ---- cases: setup in the constructor, one measured unit (1000 operations) per run() --------

struct LuaLoop {
    luabind::LuaFunction f;
    explicit LuaLoop(const char* fn) : f(fx().env->GetFunction(fn)) {}
    void run() { f.call(); }
};
// Each case gets a type of its own, so that timed and counted can be instantiated for it by type
// alone.
#define LUA_CASE(Name, fn) \
    struct Name : LuaLoop { Name() : LuaLoop(fn) {} };
LUA_CASE(FreeFunction, "CallAdd")
LUA_CASE(FreeFunctionRaw, "CallRawAdd")
LUA_CASE(TwoMembers, "Members")
LUA_CASE(TwoMembersPlain, "PlainMembers")
LUA_CASE(TwoMembersRawFast, "FastRawMembers")
LUA_CASE(MemberVariable, "Field")
LUA_CASE(MemberVariableRaw, "RawField")
LUA_CASE(ReturnObject, "GetObj")
LUA_CASE(ReturnObjectRaw, "RawGetObj")
#undef LUA_CASE

struct TableFields {
    luabind::LuaTable t = fx().env->GetTable("T");
    int64_t sum = 0;
    void run() {
        for (int i = 0; i < 1000; ++i) {
            t.set("x", i);
            // The dereference relies on the value being there as an integer, which the set just
            // above ensures. One unit adds 0 to 999, or 499500.
            sum += *t.get<int64_t>("x");
        }
    }
    // Using the sum here keeps the compiler from dropping the reads that feed it.
    ~TableFields() { benchmark::DoNotOptimize(sum); }
};
struct TableFieldsRaw {
    lua_State* L = fx().env->L();
    int ref;
    int64_t sum = 0;
    TableFieldsRaw() {
        lua_getglobal(L, "T");
        // luaL_ref pops the table and keeps it alive in the registry until the destructor releases
        // the reference.
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    void run() {
        for (int i = 0; i < 1000; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pushinteger(L, i);
            lua_setfield(L, -2, "x");
            lua_pop(L, 1);
            // The table is fetched again for the read, so the write and the read each pay for
            // their own registry lookup.
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_getfield(L, -1, "x");
            if (lua_isinteger(L, -1)) sum += lua_tointeger(L, -1);
            lua_pop(L, 2);
        }
    }
    ~TableFieldsRaw() {
        benchmark::DoNotOptimize(sum);
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
    }
};

struct CallLua {
    luabind::LuaFunction f = fx().env->GetFunction("Inc");
    int64_t sum = 0;
    void run() {
        for (int i = 0; i < 1000; ++i) sum += *f.invoke<int64_t>(i);
    }
    ~CallLua() { benchmark::DoNotOptimize(sum); }
};
struct CallLuaRaw {
    lua_State* L = fx().env->L();
    int ref, tb;
    int64_t sum = 0;
    CallLuaRaw() {
        lua_getglobal(L, "Inc");
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
        tb = luabind::stateData(L)->traceback;  // the very handler the binding uses
    }
    void run() {
        for (int i = 0; i < 1000; ++i) {
            // The stack is handler, function, argument at the call, so -3 names the handler.
            // lua_pcall replaces the function and argument with one result or one error message,
            // so popping two values restores the stack in both cases.
            lua_rawgeti(L, LUA_REGISTRYINDEX, tb);
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pushinteger(L, i);
            if (lua_pcall(L, 1, 1, -3) == LUA_OK && lua_isinteger(L, -1)) sum += lua_tointeger(L, -1);
            lua_pop(L, 2);
        }
    }
    ~CallLuaRaw() {
        benchmark::DoNotOptimize(sum);
        // Only ref was created here. tb belongs to the binding's state data and must not be
        // released.
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
    }
};

template <class C>
void timed(benchmark::State& state) {
    lua_gc(fx().env->L(), LUA_GCCOLLECT);  // no collection debt carried over from the previous case
    C c;
    for (auto _ : state) c.run();
}

// Under callgrind: the instructions of `runs` units, without setup or warm-up, in a dump of
// their own named after the case (bench/luabind/callgrind.sh reads them).
template <class C>
void counted(const char* name, int runs) {
    lua_gc(fx().env->L(), LUA_GCCOLLECT);  // start each case from the same heap and stack state
    C c;
    // Two units run before the counters are zeroed, so first-use costs stay out of the figures.
    c.run();
    c.run();
#ifdef SLOT_HAVE_CALLGRIND
    CALLGRIND_ZERO_STATS;
#endif
    for (int i = 0; i < runs; ++i) c.run();
#ifdef SLOT_HAVE_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(name);
#endif
    std::printf("case %s %d\n", name, runs);
}

// One row serves both modes. The name is the benchmark's name, the dump's label and the key that
// kPairs refers to, so the spellings must agree.
struct Case {
    const char* name;
    void (*timed)(benchmark::State&);
    void (*counted)(const char*, int);
};
#define CASE(Name, Type) {Name, &timed<Type>, &counted<Type>}
const Case kCases[] = {
    CASE("BM_FreeFunction", FreeFunction),
    CASE("BM_FreeFunction_Raw", FreeFunctionRaw),
    CASE("BM_TwoMembers", TwoMembers),
    CASE("BM_TwoMembersPlain", TwoMembersPlain),
    CASE("BM_TwoMembers_RawFast", TwoMembersRawFast),
    CASE("BM_MemberVariable", MemberVariable),
    CASE("BM_MemberVariable_Raw", MemberVariableRaw),
    CASE("BM_ReturnObject", ReturnObject),
    CASE("BM_ReturnObject_Raw", ReturnObjectRaw),
    CASE("BM_TableFields", TableFields),
    CASE("BM_TableFields_Raw", TableFieldsRaw),
    CASE("BM_CallLua", CallLua),
    CASE("BM_CallLua_Raw", CallLuaRaw),
};
#undef CASE

// The binding's case comes first and its hand-written baseline second. Both member cases share the
// one fast baseline.
const std::vector<bench::RatioReporter::Pair> kPairs = {
    {"BM_FreeFunction", "BM_FreeFunction_Raw"},
    {"BM_TwoMembers", "BM_TwoMembers_RawFast"},
    {"BM_TwoMembersPlain", "BM_TwoMembers_RawFast"},
    {"BM_MemberVariable", "BM_MemberVariable_Raw"},
    {"BM_ReturnObject", "BM_ReturnObject_Raw"},
    {"BM_TableFields", "BM_TableFields_Raw"},
    {"BM_CallLua", "BM_CallLua_Raw"},
};

}  // namespace

// `--instructions[=N]`: run each case N times (default 20) for callgrind instead of timing, and
// print the pairs to compare; otherwise the usual Google Benchmark run with time ratios.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Compares only the 14 characters of "--instructions", so a longer argument with that
        // prefix matches too.
        if (std::strncmp(argv[i], "--instructions", 14) != 0) continue;
        // "--instructions=50" gives 50 runs. For "=0" or text that is no number atoi returns 0,
        // which is raised to 1. Without "=" the count is 20.
        const int runs = argv[i][14] == '=' ? std::max(1, std::atoi(argv[i] + 15)) : 20;
#ifndef SLOT_HAVE_CALLGRIND
        std::fprintf(stderr, "built without valgrind/callgrind.h: no per-case dumps\n");
#endif
        for (const Case& c : kCases) c.counted(c.name, runs);
        for (const auto& [a, b] : kPairs) std::printf("pair %s %s\n", a.c_str(), b.c_str());
        // Leaves before Google Benchmark sees the arguments.
        return 0;
    }
    for (const Case& c : kCases) benchmark::RegisterBenchmark(c.name, c.timed);
    return bench::runWithRatios(argc, argv, kPairs, 1.2);
}
