// A bare Lua state with the project's built-in modules, and a Lua deep comparison that tells
// integers from floats, for the round-trip properties of the module harnesses.
#pragma once
#include <cstdio>
#include <string>

#include "FuzzCheck.h"

#include "luabind/Modules.h"

inline constexpr const char* kSameLua = R"(
local function same(a, b)
    if type(a) ~= type(b) then return false end
    if type(a) == 'number' then
        if math.type(a) ~= math.type(b) then return false end
        return a == b or (a ~= a and b ~= b)
    end
    if type(a) ~= 'table' then return a == b end
    local ma, mb = getmetatable(a), getmetatable(b)
    if (ma and ma.__jsontype) ~= (mb and mb.__jsontype) then return false end
    for k, v in pairs(a) do if not same(v, b[k]) then return false end end
    for k in pairs(b) do if a[k] == nil then return false end end
    return true
end
return same
)";

// Runs `source` (which sets global functions); aborts if it does not load.
inline lua_State* fuzzLuaState(const char* source) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_requiref(L, "rapidjson", luabind::openRapidJson, 0);
    luaL_requiref(L, "pb", luabind::openPb, 0);
    lua_pop(L, 2);
    if (luaL_dostring(L, kSameLua) != LUA_OK) FUZZ_FAIL("the comparison does not load");
    lua_setglobal(L, "same");
    if (luaL_dostring(L, source) != LUA_OK) FUZZ_FAIL("the harness script does not load");
    return L;
}

// Calls global `fn` with the input; any Lua error (a failed assert among them) is a broken property.
inline void fuzzLuaCall(lua_State* L, const char* fn, const uint8_t* data, size_t size) {
    lua_getglobal(L, fn);
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        const char* msg = lua_tostring(L, -1);
        std::fprintf(stderr, "%s\n", msg ? msg : "(no message)");
        FUZZ_FAIL(msg ? msg : "Lua error");
    }
    lua_settop(L, 0);
    lua_gc(L, LUA_GCSTEP, 0);
}
