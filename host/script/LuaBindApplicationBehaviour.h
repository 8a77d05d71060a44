// Forwards app focus and pause to "OnApplicationFocus" and "OnApplicationPause".
#pragma once
#include "host/script/LuaBindComponentGenericsBase.h"

class LuaBindApplicationBehaviour : public LuaBindComponentGenericsBase<LuaBindApplicationBehaviour> {
    SLOT_CLASS(LuaBindApplicationBehaviour)
public:
    // Reads the keys (also callable by scripts to read them again).
    void Start();
    void onFirstFrame() override { Start(); }
    void onAppFocus(bool hasFocus) override { forward(mOnApplicationFocus, hasFocus); }
    void onAppPause(bool paused) override { forward(mOnApplicationPause, paused); }
    void onDestroyed() override;

private:
    luabind::LuaFunction mOnApplicationFocus;
    luabind::LuaFunction mOnApplicationPause;
};
