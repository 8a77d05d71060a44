// Builds export declarations into a Lua state (metatables, class tables, namespaces).
#pragma once
#include "luabind/Exporter.h"

namespace luabind {

void installExports(lua_State* L, const Exporter& ex);
// The metatable for boxes whose type has no export in this state.
void createPlainMetatable(lua_State* L);
// Pushes the table at Host[.a.b], creating missing levels.
void pushNamespace(lua_State* L, std::string_view nameSpace);

}  // namespace luabind
