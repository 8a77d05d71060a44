// Forwards app focus and pause to "OnApplicationFocus" and "OnApplicationPause".
#pragma once
#include "host/script/LuaBindComponentGenericsBase.h"

class LuaBindApplicationBehaviour : public LuaBindComponentGenericsBase<LuaBindApplicationBehaviour> {
    SLOT_CLASS(LuaBindApplicationBehaviour)
public:
    // Reads the keys (also callable by scripts to read them again).
    void Start() { readKeys(kKeys); }
    void onFirstFrame() override { Start(); }
    void onAppFocus(bool hasFocus) override { forward(key(kOnApplicationFocus), hasFocus); }
    void onAppPause(bool paused) override { forward(key(kOnApplicationPause), paused); }
    void onDestroyed() override { releaseKeys(); }

private:
    enum Key { kOnApplicationFocus, kOnApplicationPause };
    static constexpr const char* kKeys[] = {"OnApplicationFocus", "OnApplicationPause"};
};
