// Forwards each frame to the bound table's "Update".
#pragma once
#include "host/script/LuaBindComponentGenericsBase.h"

class LuaBindUpdateComponent : public LuaBindComponentGenericsBase<LuaBindUpdateComponent> {
    SLOT_CLASS(LuaBindUpdateComponent)
public:
    // Reads the keys (also callable by scripts to read them again).
    void Start();
    void onFirstFrame() override { Start(); }
    void onUpdate() override { forwardCached(mUpdateCall, mUpdate); }
    void onDestroyed() override;

private:
    luabind::LuaFunction mUpdate;
    CachedCall mUpdateCall;
};
