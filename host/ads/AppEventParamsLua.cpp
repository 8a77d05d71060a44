// Script parameter tables to event parameter maps.
#include "host/ads/AppEventParamsLua.h"

#include <charconv>

namespace ads_lua {

services::attribution::AppEventParams readParams(lua_State* L, int idx) {
    services::attribution::AppEventParams out;
    // A relative index would shift once the key is pushed: -1 would then name the nil instead of
    // the table.
    idx = lua_absindex(L, idx);
    if (!lua_istable(L, idx)) return out;
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
        // The type is tested before lua_tostring, which would turn a number key into a string in
        // place and confuse lua_next.
        if (lua_type(L, -2) == LUA_TSTRING) {
            std::string key = lua_tostring(L, -2);
            switch (lua_type(L, -1)) {
                case LUA_TBOOLEAN: out[key] = lua_toboolean(L, -1) != 0; break;
                case LUA_TNUMBER:
                    // Lua keeps integers and floats apart, and so does the map: 3 is stored as
                    // int64_t, 3.0 as double.
                    if (lua_isinteger(L, -1)) out[key] = static_cast<int64_t>(lua_tointeger(L, -1));
                    else out[key] = static_cast<double>(lua_tonumber(L, -1));
                    break;
                case LUA_TSTRING: out[key] = std::string(lua_tostring(L, -1)); break;
                default: {
                    size_t n = 0;
                    const char* s = luaL_tolstring(L, -1, &n);
                    out[key] = std::string(s, n);
                    // Removes the text that luaL_tolstring pushed, so that the pop below takes the
                    // value and leaves the key for lua_next.
                    lua_pop(L, 1);
                }
            }
        }
        lua_pop(L, 1);
    }
    return out;
}

}  // namespace ads_lua

std::string AppEventValueText(const services::attribution::AppEventValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    // Only double is left here. Its shortest form takes at most 24 characters, so the buffer
    // always suffices: 0.1 gives "0.1".
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::get<double>(v));
    return std::string(buf, r.ptr);
}
