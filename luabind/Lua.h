// The one place the Lua C API is included; luabind links Lua's C++ build, so a Lua error
// unwinds as a C++ exception and destructors in the unwound frames run.
#pragma once
#include <lua5.4/lua.hpp>
