// Forwards physics steps to "FixedUpdate" and the after-update phase to "LateUpdate".
#pragma once
#include "host/script/LuaBindComponentGenericsBase.h"

class LuaBindOtherUpdateLuaBehaviour : public LuaBindComponentGenericsBase<LuaBindOtherUpdateLuaBehaviour> {
    SLOT_CLASS(LuaBindOtherUpdateLuaBehaviour)
public:
    // Reads the keys (also callable by scripts to read them again).
    void Start();
    void onFirstFrame() override { Start(); }
    void onPhysicsStep() override { forward(mFixedUpdate); }
    void onLateUpdate() override { forward(mLateUpdate); }
    void onDestroyed() override;

private:
    luabind::LuaFunction mFixedUpdate;
    luabind::LuaFunction mLateUpdate;
};
