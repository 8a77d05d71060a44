// The built-in modules an environment can register: "rapidjson" (JSON on RapidJSON) and "pb"
// (protocol buffers on libprotobuf's descriptor pool and dynamic messages).
#pragma once
#include "luabind/Lua.h"

namespace luabind {

// require "rapidjson": encode(value[, {pretty=, sort_keys=}]), decode(text), null,
// array(t) / object(t) markers, is_array(t) / is_object(t).
int openRapidJson(lua_State* L);
// require "pb": load(descriptor_set_bytes), encode(type, table), decode(type, bytes).
int openPb(lua_State* L);

}  // namespace luabind
