// Forwards each frame to the bound table's "Update".
#pragma once
#include "host/script/LuaBindComponentGenericsBase.h"

class LuaBindUpdateComponent : public LuaBindComponentGenericsBase<LuaBindUpdateComponent> {
    SLOT_CLASS(LuaBindUpdateComponent)
public:
    // Reads the keys (also callable by scripts to read them again).
    void Start() { readKeys(kKeys); }
    void onFirstFrame() override { Start(); }
    void onUpdate() override { forward(key(kUpdate)); }
    void onDestroyed() override { releaseKeys(); }

private:
    enum Key { kUpdate };
    static constexpr const char* kKeys[] = {"Update"};
};
