// LuaBindBasicComponent: its declaration and the first frame's call of "Start".
#include "host/script/LuaBindBasicComponent.h"

SLOT_DECLARE(LuaBindBasicComponent, "LuaBindBasicComponent") {
    declareBound(c);
    c.method<&LuaBindBasicComponent::Start>("Start");
}

void LuaBindBasicComponent::Start() {
    readKeys(kKeys);
    forward(key(kStart));
}
