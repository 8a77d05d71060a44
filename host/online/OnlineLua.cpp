// Lua glue of the online exports, on the binding layer's JSON module.
#include "host/online/OnlineLua.h"

#include "luabind/Modules.h"

namespace online_lua {
namespace {

constexpr const char* kModule = "host.online.json";

void pushModuleFunction(lua_State* L, const char* name) {
    luaL_requiref(L, kModule, luabind::openRapidJson, 0);
    lua_getfield(L, -1, name);
    lua_remove(L, -2);
}

// Upvalues: the callback, the JSON text (or nil). Runs under the caller's protected call.
int decodeAndCall(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    if (lua_isnil(L, lua_upvalueindex(2))) {
        lua_pushnil(L);
    } else {
        pushModuleFunction(L, "decode");
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_call(L, 1, 1);
    }
    lua_call(L, 1, 0);
    return 0;
}

}  // namespace

std::string toJson(lua_State* L, int idx) {
    idx = lua_absindex(L, idx);
    if (lua_isnoneornil(L, idx)) return "{}";
    luaL_checktype(L, idx, LUA_TTABLE);
    pushModuleFunction(L, "encode");
    lua_pushvalue(L, idx);
    lua_call(L, 1, 1);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string out(s, n);
    lua_pop(L, 1);
    return out;
}

bool callWithJson(const luabind::LuaFunction& f, const std::string* json) {
    lua_State* L = f.state();
    if (!L) return false;
    const int base = lua_gettop(L);
    luabind::pushTraceback(L);
    f.push(L);
    if (json) lua_pushlstring(L, json->data(), json->size());
    else lua_pushnil(L);
    lua_pushcclosure(L, decodeAndCall, 2);
    const bool ok = luabind::protectedCallAt(L, base + 1, 0, 0);
    lua_settop(L, base);
    return ok;
}

}  // namespace online_lua
