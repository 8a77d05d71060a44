// The vector tables of every environment (Host.Vector2/3/4, Host.Quaternion).
#pragma once
#include "luabind/Core.h"

namespace luabind {

void openVectors(lua_State* L);

}  // namespace luabind
