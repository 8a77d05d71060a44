// LuaBindApplicationBehaviour: its declaration.
#include "host/script/LuaBindApplicationBehaviour.h"

// Gives scripts Bind to attach the component and Start to re-read both callbacks.
SLOT_DECLARE(LuaBindApplicationBehaviour, "LuaBindApplicationBehaviour") {
    declareBound(c);
    c.method<&LuaBindApplicationBehaviour::Start>("Start");
}
