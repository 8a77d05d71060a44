// Lua glue shared by the online exports: request tables to JSON, answers from JSON to tables, and
// protected calls of script callbacks (an error is logged with its traceback and goes no further).
#pragma once
#include <string>

#include "luabind/LuaRef.h"
#include "services/backend/BackendError.h"

namespace online_lua {

// JSON text of the value at idx (a table, or nil as "{}"); raises a Lua error when it does not convert.
std::string toJson(lua_State* L, int idx);
// Calls f(value) with the JSON decoded into Lua values, or f(nil) when json is null. False when f
// is empty or raised an error (logged).
bool callWithJson(const luabind::LuaFunction& f, const std::string* json);

// The error record as a table {ApiEndpoint, HttpCode, HttpStatus, Error, ErrorCode, ErrorMessage,
// ErrorDetails, RetryAfterSeconds, ErrorReport}.
std::string errorJson(const backend::BackendError& e);
// f(error table), or f(nil) for a null error.
bool callWithError(const luabind::LuaFunction& f, const backend::BackendError* e);
// The callback argument at idx held for a later call; nil gives an empty one unless required
// (then a Lua error naming `what`).
luabind::LuaFunction callbackArg(lua_State* L, int idx, bool required, const char* what);

}  // namespace online_lua
