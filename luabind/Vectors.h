// The vector tables of every environment (Host.Vector2/3/4, Host.Quaternion).
#pragma once
#include <string>
#include <vector>

#include "luabind/Core.h"

namespace luabind {

void openVectors(lua_State* L);

// What the Lua-written vector classes offer, for the API reference (they have no export
// declaration): fields, and functions with their parameter and result types.
struct LuaValueMember {
    std::string name;
    enum Kind { Field, Method, Static } kind;
    std::vector<std::string> params;  // field: one entry, its type
    std::string result;
    std::vector<std::string> names;  // functions: the parameter names, for the API reference
};
struct LuaValueClass {
    std::string name;
    std::vector<LuaValueMember> members;
    std::vector<std::string> operators;  // "add(Host.Vector3): Host.Vector3"
};
const std::vector<LuaValueClass>& vectorClasses();

}  // namespace luabind
