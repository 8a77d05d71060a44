// A bound component that forwards nothing: it only carries a script's table on an object.
#pragma once
#include "host/script/LuaBindComponentGenericsBase.h"

class LuaBindEmptyComponent : public LuaBindComponentGenericsBase<LuaBindEmptyComponent> {
    SLOT_CLASS(LuaBindEmptyComponent)
};
