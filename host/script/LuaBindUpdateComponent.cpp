// LuaBindUpdateComponent: its declaration.
#include "host/script/LuaBindUpdateComponent.h"

// Gives scripts Bind to attach it and Start to re-read "Update".
SLOT_DECLARE(LuaBindUpdateComponent, "LuaBindUpdateComponent") {
    declareBound(c);
    c.method<&LuaBindUpdateComponent::Start>("Start");
}
