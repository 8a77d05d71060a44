// Forwards physical contacts with their contact information to the bound table.
#pragma once
#include "engine/physics/Physics.h"
#include "host/script/LuaBindComponentGenericsBase.h"

namespace GameLua {

class CollisionBehaviour : public LuaBindComponentGenericsBase<CollisionBehaviour> {
    SLOT_CLASS(CollisionBehaviour)
public:
    // Reads the keys (also callable by scripts to read them again).
    void Start() { readKeys(kKeys); }
    void onFirstFrame() override { Start(); }
    void onCollisionEnter(const engine::Collision& contact) override { forward(key(kOnCollisionEnter), contact); }
    void onCollisionStay(const engine::Collision& contact) override { forward(key(kOnCollisionStay), contact); }
    void onCollisionExit(const engine::Collision& contact) override { forward(key(kOnCollisionExit), contact); }
    void onDestroyed() override { releaseKeys(); }

private:
    enum Key { kOnCollisionEnter, kOnCollisionStay, kOnCollisionExit };
    static constexpr const char* kKeys[] = {"onCollisionEnter", "onCollisionStay", "onCollisionExit"};
};

}  // namespace GameLua
