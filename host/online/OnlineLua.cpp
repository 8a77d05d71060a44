// Lua glue of the online exports, on the binding layer's JSON module.
#include "host/online/OnlineLua.h"

#include "luabind/Modules.h"
#include "services/backend/BackendError.h"
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace online_lua {
namespace {

// Carries values between Lua and C++ as JSON text, using the binding layer's JSON module for both
// directions. Request tables are encoded by toJson; answers go through callWithJson, which decodes
// them and calls the script function inside one protected call. callWithError puts errorJson in
// front of that path, and callbackArg checks and holds the functions that are called later.
constexpr const char* kModule = "host.online.json";

// Leaves just the function on the stack. luaL_requiref opens the module when it is not loaded yet,
// and its last argument of 0 keeps it out of the globals.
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
        // Decoding here rather than in callWithJson means that malformed JSON raises its error
        // inside the protected call.
        pushModuleFunction(L, "decode");
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_call(L, 1, 1);
    }
    lua_call(L, 1, 0);
    return 0;
}

}  // namespace

std::string toJson(lua_State* L, int idx) {
    // A relative index would point elsewhere once the encoder is pushed.
    idx = lua_absindex(L, idx);
    if (lua_isnoneornil(L, idx)) return "{}";
    luaL_checktype(L, idx, LUA_TTABLE);
    pushModuleFunction(L, "encode");
    lua_pushvalue(L, idx);
    lua_call(L, 1, 1);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    // Copied with its length before the pop, since Lua may free the string once it leaves the
    // stack.
    std::string out(s, n);
    lua_pop(L, 1);
    return out;
}

bool callWithJson(const luabind::LuaFunction& f, const std::string* json) {
    lua_State* L = f.state();
    if (!L) return false;
    const int base = lua_gettop(L);
    // The traceback handler lands at base + 1, the index given to protectedCallAt below, with the
    // closure on top of it.
    luabind::pushTraceback(L);
    f.push(L);
    if (json) lua_pushlstring(L, json->data(), json->size());
    else lua_pushnil(L);
    // Takes the function and the text off the stack as upvalues 1 and 2, the order decodeAndCall
    // reads them in.
    lua_pushcclosure(L, decodeAndCall, 2);
    const bool ok = luabind::protectedCallAt(L, base + 1, 0, 0);
    // Restores the caller's stack height after success and failure alike.
    lua_settop(L, base);
    return ok;
}

}  // namespace online_lua

namespace online_lua {

std::string errorJson(const backend::BackendError& e) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    auto str = [&](const char* key, const std::string& v) {
        w.Key(key);
        // The explicit length keeps text with embedded zero bytes whole.
        w.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
    };
    w.StartObject();
    str("ApiEndpoint", e.apiEndpoint);
    w.Key("HttpCode");
    w.Int64(e.httpCode);
    str("HttpStatus", e.httpStatus);
    str("Error", e.error);
    w.Key("ErrorCode");
    w.Int(e.errorCode);
    str("ErrorMessage", e.errorMessage);
    w.Key("ErrorDetails");
    w.StartObject();
    for (const auto& [field, messages] : e.errorDetails) {
        w.Key(field.c_str(), static_cast<rapidjson::SizeType>(field.size()));
        w.StartArray();
        for (const auto& m : messages) w.String(m.c_str(), static_cast<rapidjson::SizeType>(m.size()));
        w.EndArray();
    }
    w.EndObject();
    // A negative value stands for no retry time; the key is then left out and reads as nil in the
    // script.
    if (e.retryAfterSeconds >= 0) {
        w.Key("RetryAfterSeconds");
        w.Double(e.retryAfterSeconds);
    }
    str("ErrorReport", e.GenerateErrorReport());
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize());
}

bool callWithError(const luabind::LuaFunction& f, const backend::BackendError* e) {
    if (!e) return callWithJson(f, nullptr);
    const std::string json = errorJson(*e);
    return callWithJson(f, &json);
}

luabind::LuaFunction callbackArg(lua_State* L, int idx, bool required, const char* what) {
    if (lua_isnoneornil(L, idx)) {
        if (required) luaL_error(L, "%s: %s (a callback function) is required", what, luabind::argLabel(L, idx).c_str());
        return {};
    }
    if (!lua_isfunction(L, idx))
        luaL_error(L, "%s: %s must be a function, not %s", what, luabind::argLabel(L, idx).c_str(), luaL_typename(L, idx));
    luabind::LuaFunction f = luabind::LuaFunction::fromStack(L, idx);
    f.markCallback();
    return f;
}

}  // namespace online_lua
