// Lua glue shared by the online exports: request tables to JSON, answers from JSON to tables, and
// protected calls of script callbacks (an error is logged with its traceback and goes no further).
#pragma once
#include <string>

#include "luabind/LuaRef.h"

namespace online_lua {

// JSON text of the value at idx (a table, or nil as "{}"); raises a Lua error when it does not convert.
std::string toJson(lua_State* L, int idx);
// Calls f(value) with the JSON decoded into Lua values, or f(nil) when json is null. False when f
// is empty or raised an error (logged).
bool callWithJson(const luabind::LuaFunction& f, const std::string* json);

}  // namespace online_lua
