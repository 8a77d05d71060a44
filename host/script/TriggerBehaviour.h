// Forwards trigger-volume events with the other collider to the bound table.
#pragma once
#include "engine/physics/Collider.h"
#include "host/script/LuaBindComponentGenericsBase.h"

namespace GameLua {

class TriggerBehaviour : public LuaBindComponentGenericsBase<TriggerBehaviour> {
    SLOT_CLASS(TriggerBehaviour)
public:
    // Reads the keys (also callable by scripts to read them again).
    void Start();
    void onFirstFrame() override { Start(); }
    void onTriggerEnter(engine::Collider& other) override { forward(mOnTriggerEnter, &other); }
    void onTriggerStay(engine::Collider& other) override { forward(mOnTriggerStay, &other); }
    void onTriggerExit(engine::Collider& other) override { forward(mOnTriggerExit, &other); }
    void onDestroyed() override;

private:
    luabind::LuaFunction mOnTriggerEnter;
    luabind::LuaFunction mOnTriggerStay;
    luabind::LuaFunction mOnTriggerExit;
};

}  // namespace GameLua
