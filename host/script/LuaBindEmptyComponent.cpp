// LuaBindEmptyComponent's registration.
#include "host/script/LuaBindEmptyComponent.h"

// Adds just Bind, as there are no keys to read.
SLOT_DECLARE(LuaBindEmptyComponent, "LuaBindEmptyComponent") {
    declareBound(c);
}
