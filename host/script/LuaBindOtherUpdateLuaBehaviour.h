// Forwards physics steps to "FixedUpdate" and the after-update phase to "LateUpdate".
#pragma once
#include "host/script/LuaBindComponentGenericsBase.h"

class LuaBindOtherUpdateLuaBehaviour : public LuaBindComponentGenericsBase<LuaBindOtherUpdateLuaBehaviour> {
    SLOT_CLASS(LuaBindOtherUpdateLuaBehaviour)
public:
    // Reads the keys (also callable by scripts to read them again).
    void Start() { readKeys(kKeys); }
    void onFirstFrame() override { Start(); }
    void onPhysicsStep() override { forward(key(kFixedUpdate)); }
    void onLateUpdate() override { forward(key(kLateUpdate)); }
    void onDestroyed() override { releaseKeys(); }

private:
    enum Key { kFixedUpdate, kLateUpdate };
    static constexpr const char* kKeys[] = {"FixedUpdate", "LateUpdate"};
};
