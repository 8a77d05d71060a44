// Forwards the first frame, disable and destroy of its object to the bound table's
// "Start", "OnDisable" and "OnDestroy".
#pragma once
#include "host/script/LuaBindComponentGenericsBase.h"

class LuaBindBasicComponent : public LuaBindComponentGenericsBase<LuaBindBasicComponent> {
    SLOT_CLASS(LuaBindBasicComponent)
public:
    // Reads the keys (also callable by scripts to read them again).
    void Start();
    void onFirstFrame() override { Start(); }
    void onDisabled() override;
    void onDestroyed() override;

private:
    luabind::LuaFunction mStart;
    luabind::LuaFunction mOnDisable;
    luabind::LuaFunction mOnDestroy;
};
