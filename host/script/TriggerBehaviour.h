// Forwards trigger-volume events with the other collider to the bound table.
#pragma once
#include "engine/physics/Collider.h"
#include "host/script/LuaBindComponentGenericsBase.h"

namespace GameLua {

class TriggerBehaviour : public LuaBindComponentGenericsBase<TriggerBehaviour> {
    SLOT_CLASS(TriggerBehaviour)
public:
    // Reads the keys (also callable by scripts to read them again).
    void Start() { readKeys(kKeys); }
    void onFirstFrame() override { Start(); }
    void onTriggerEnter(engine::Collider& other) override { forward(key(kOnTriggerEnter), &other); }
    void onTriggerStay(engine::Collider& other) override { forward(key(kOnTriggerStay), &other); }
    void onTriggerExit(engine::Collider& other) override { forward(key(kOnTriggerExit), &other); }
    void onDestroyed() override { releaseKeys(); }

private:
    enum Key { kOnTriggerEnter, kOnTriggerStay, kOnTriggerExit };
    static constexpr const char* kKeys[] = {"onTriggerEnter", "onTriggerStay", "onTriggerExit"};
};

}  // namespace GameLua
