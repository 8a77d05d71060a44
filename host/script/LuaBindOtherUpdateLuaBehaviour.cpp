// LuaBindOtherUpdateLuaBehaviour: its declaration.
#include "host/script/LuaBindOtherUpdateLuaBehaviour.h"

// Gives scripts Bind to attach the component and Start to re-read both callbacks.
SLOT_DECLARE(LuaBindOtherUpdateLuaBehaviour, "LuaBindOtherUpdateLuaBehaviour") {
    declareBound(c);
    c.method<&LuaBindOtherUpdateLuaBehaviour::Start>("Start");
}
