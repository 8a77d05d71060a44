// The binding layer against hand-written Lua C API code doing the same work, in the same run.
// Each Lua-side case runs a loop of 1000 operations inside one chunk call.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/common/RatioReporter.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "luabind/Luabind.h"

namespace {

struct Point {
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
    auto* p = *static_cast<Point**>(luaL_checkudata(L, 1, kRawPoint));
    lua_pushinteger(L, p->getX());
    return 1;
}
int rawSetX(lua_State* L) {
    auto* p = *static_cast<Point**>(luaL_checkudata(L, 1, kRawPoint));
    p->setX(static_cast<int>(luaL_checkinteger(L, 2)));
    return 0;
}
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
engine::SceneObject* gObject = nullptr;
// Returns the object's userdata from a weak cache, as the binding does.
int rawGetObject(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    // A cached userdata is used only while it still names the live object.
    if (lua_rawgetp(L, -1, gObject) == LUA_TUSERDATA && gObject->life()->object == gObject &&
        *static_cast<engine::SceneObject**>(lua_touserdata(L, -1)) == gObject)
        return 1;
    lua_pop(L, 1);
    auto* ud = static_cast<engine::SceneObject**>(lua_newuserdatauv(L, sizeof(void*), 0));
    *ud = gObject;
    luaL_setmetatable(L, kRawPoint);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, -3, gObject);
    return 1;
}

struct Fixture {
    engine::World world;
    std::unique_ptr<luabind::LuaEnv> env;
    Point point;
    Point rawPoint;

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
        ex->function("GetObject", [] { return gObject; });
        env = std::make_unique<luabind::LuaEnv>();
        env->Install(ex);
        lua_State* L = env->L();
        lua_register(L, "RawAdd", rawAdd);
        luaL_newmetatable(L, kRawPoint);
        lua_newtable(L);
        lua_pushcfunction(L, rawGetX);
        lua_setfield(L, -2, "GetX");
        lua_pushcfunction(L, rawSetX);
        lua_setfield(L, -2, "SetX");
        lua_setfield(L, -2, "methods");
        lua_pushcfunction(L, rawIndex);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, rawNewIndex);
        lua_setfield(L, -2, "__newindex");
        lua_pop(L, 1);
        *static_cast<Point**>(lua_newuserdatauv(L, sizeof(void*), 0)) = &rawPoint;
        luaL_setmetatable(L, kRawPoint);
        lua_setglobal(L, "RP");
        lua_newtable(L);  // weak cache for rawGetObject
        lua_createtable(L, 0, 1);
        lua_pushstring(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushcclosure(L, rawGetObject, 1);
        lua_setglobal(L, "RawGetObject");
        env->SetGlobal("P", &point);
        env->DoString(
            "function CallAdd() local f = Host.Add for i = 1, 1000 do f(i, 1) end end\n"
            "function CallRawAdd() local f = RawAdd for i = 1, 1000 do f(i, 1) end end\n"
            "function Members() local p = P for i = 1, 1000 do p:SetX(i) p:GetX() end end\n"
            "function RawMembers() local p = RP for i = 1, 1000 do p:SetX(i) p:GetX() end end\n"
            "function Field() local p = P for i = 1, 1000 do p.x = i local y = p.x end end\n"
            "function RawField() local p = RP for i = 1, 1000 do p.x = i local y = p.x end end\n"
            "function GetObj() local f = Host.GetObject for i = 1, 1000 do f() end end\n"
            "function RawGetObj() local f = RawGetObject for i = 1, 1000 do f() end end\n"
            "T = {} function Inc(v) return v + 1 end",
            "bench");
    }
};

Fixture& fx() {
    static Fixture f;
    return f;
}

void runLua(benchmark::State& state, const char* fn) {
    luabind::LuaFunction f = fx().env->GetFunction(fn);
    for (auto _ : state) f.call();
}

void BM_FreeFunction(benchmark::State& s) { runLua(s, "CallAdd"); }
void BM_FreeFunction_Raw(benchmark::State& s) { runLua(s, "CallRawAdd"); }
void BM_TwoMembers(benchmark::State& s) { runLua(s, "Members"); }
void BM_TwoMembers_Raw(benchmark::State& s) { runLua(s, "RawMembers"); }
void BM_MemberVariable(benchmark::State& s) { runLua(s, "Field"); }
void BM_MemberVariable_Raw(benchmark::State& s) { runLua(s, "RawField"); }
void BM_ReturnObject(benchmark::State& s) { runLua(s, "GetObj"); }
void BM_ReturnObject_Raw(benchmark::State& s) { runLua(s, "RawGetObj"); }

void BM_TableFields(benchmark::State& state) {
    luabind::LuaTable t = fx().env->GetTable("T");
    int64_t sum = 0;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) {
            t.set("x", i);
            sum += *t.get<int64_t>("x");
        }
    benchmark::DoNotOptimize(sum);
}
void BM_TableFields_Raw(benchmark::State& state) {
    lua_State* L = fx().env->L();
    lua_getglobal(L, "T");
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    int64_t sum = 0;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pushinteger(L, i);
            lua_setfield(L, -2, "x");
            lua_pop(L, 1);
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_getfield(L, -1, "x");
            if (lua_isinteger(L, -1)) sum += lua_tointeger(L, -1);
            lua_pop(L, 2);
        }
    benchmark::DoNotOptimize(sum);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

void BM_CallLua(benchmark::State& state) {
    luabind::LuaFunction f = fx().env->GetFunction("Inc");
    int64_t sum = 0;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) sum += *f.invoke<int64_t>(i);
    benchmark::DoNotOptimize(sum);
}
void BM_CallLua_Raw(benchmark::State& state) {
    lua_State* L = fx().env->L();
    lua_getglobal(L, "Inc");
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    const int tb = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    int64_t sum = 0;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, tb);
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pushinteger(L, i);
            if (lua_pcall(L, 1, 1, -3) == LUA_OK && lua_isinteger(L, -1)) sum += lua_tointeger(L, -1);
            lua_pop(L, 2);
        }
    benchmark::DoNotOptimize(sum);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    luaL_unref(L, LUA_REGISTRYINDEX, tb);
}

BENCHMARK(BM_FreeFunction);
BENCHMARK(BM_FreeFunction_Raw);
BENCHMARK(BM_TwoMembers);
BENCHMARK(BM_TwoMembers_Raw);
BENCHMARK(BM_MemberVariable);
BENCHMARK(BM_MemberVariable_Raw);
BENCHMARK(BM_ReturnObject);
BENCHMARK(BM_ReturnObject_Raw);
BENCHMARK(BM_TableFields);
BENCHMARK(BM_TableFields_Raw);
BENCHMARK(BM_CallLua);
BENCHMARK(BM_CallLua_Raw);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_FreeFunction", "BM_FreeFunction_Raw"},
                                 {"BM_TwoMembers", "BM_TwoMembers_Raw"},
                                 {"BM_MemberVariable", "BM_MemberVariable_Raw"},
                                 {"BM_ReturnObject", "BM_ReturnObject_Raw"},
                                 {"BM_TableFields", "BM_TableFields_Raw"},
                                 {"BM_CallLua", "BM_CallLua_Raw"}},
                                1.2);
}
