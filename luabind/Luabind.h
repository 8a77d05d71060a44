// Everything a host file needs to declare exports or hold Lua values.
#pragma once
#include "luabind/Bind.h"
#include "luabind/Convert.h"
#include "luabind/Declare.h"
#include "luabind/Exporter.h"
#include "luabind/Listener.h"
#include "luabind/LuaEnv.h"
#include "luabind/LuaRef.h"
#include "luabind/Modules.h"
#include "luabind/Stack.h"
