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
    void onDisabled() override { forward(key(kOnDisable)); }
    void onDestroyed() override {
        forward(key(kOnDestroy));
        releaseKeys();
    }

private:
    enum Key { kStart, kOnDisable, kOnDestroy };
    static constexpr const char* kKeys[] = {"Start", "OnDisable", "OnDestroy"};
};
