// Dynamic values across the boundary: Lua <-> std::any (event payloads) and Lua <->
// engine::Value (registry fields, templates). The rules are on Stack<std::any> and
// Stack<engine::Value> in Stack.h.
#pragma once
#include <any>
#include <functional>
#include <typeindex>

#include "engine/core/Value.h"
#include "luabind/LuaRef.h"

namespace luabind {

std::any toAny(lua_State* L, int idx);
void pushAny(lua_State* L, const std::any& v);
// false (and nil in out) for values that are no engine::Value. `want` (a field's type) decides
// what a table or an object means; without it the value's own shape decides.
bool toValue(lua_State* L, int idx, engine::Value& out, engine::ValueType want = engine::ValueType::Nil);
void pushValue(lua_State* L, const engine::Value& v);

// How an std::any holding a host type is pushed; used by pushAny for types not built in.
void registerAnyPusher(std::type_index type, void (*pusher)(lua_State*, const std::any&));
template <class T>
void registerAnyType() {
    registerAnyPusher(typeid(T), [](lua_State* L, const std::any& a) { push(L, std::any_cast<const T&>(a)); });
}

}  // namespace luabind
