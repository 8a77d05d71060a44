// Forwards physical contacts with their contact information to the bound table.
#pragma once
#include "engine/physics/Physics.h"
#include "host/script/LuaBindComponentGenericsBase.h"

namespace GameLua {

class CollisionBehaviour : public LuaBindComponentGenericsBase<CollisionBehaviour> {
    SLOT_CLASS(CollisionBehaviour)
public:
    // Reads the keys (also callable by scripts to read them again).
    void Start();
    void onFirstFrame() override { Start(); }
    void onCollisionEnter(const engine::Collision& contact) override { forward(mOnCollisionEnter, contact); }
    void onCollisionStay(const engine::Collision& contact) override { forward(mOnCollisionStay, contact); }
    void onCollisionExit(const engine::Collision& contact) override { forward(mOnCollisionExit, contact); }
    void onDestroyed() override;

private:
    luabind::LuaFunction mOnCollisionEnter;
    luabind::LuaFunction mOnCollisionStay;
    luabind::LuaFunction mOnCollisionExit;
};

}  // namespace GameLua
