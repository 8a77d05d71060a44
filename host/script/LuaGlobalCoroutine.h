// Script waits tied to any object the script names: the routines run on this (long-lived)
// component, and a wait whose owner becomes inactive or is destroyed ends with false on the
// next frame.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Listener.h"
#include "engine/core/SceneObject.h"
#include "host/script/YieldInstruction.h"

class LuaGlobalCoroutine : public engine::Component {
    SLOT_CLASS(LuaGlobalCoroutine)
public:
    using Callback = engine::Listener<bool>;
    struct Pending {
        uint64_t wait;
        Callback callback;
    };
    struct Owner {
        int64_t id;  // the owner's instance id; its reference may already read none
        engine::Ref<engine::SceneObject> object;
        std::vector<Pending> callbacks;
    };
    // Pending callbacks per owner, owners in the order they first waited.
    std::vector<Owner> mCallBackQueue;
    // The running routine of each pending wait.
    std::map<uint64_t, engine::RoutineHandle> mCallBackDic;
    // Scratch: owners dropped in the current frame.
    std::vector<int64_t> removeSceneObject;

    void YieldAndCallback(engine::SceneObject* obj, YieldInstruction to_yield, const Callback& callback);

    void onUpdate() override;
    void onDisabled() override;

private:
    static engine::Routine run(LuaGlobalCoroutine* self, int64_t owner, YieldInstruction to_yield, Callback callback,
                               uint64_t wait);
    Owner* findOwner(int64_t id);
    uint64_t nextWait_ = 1;
};
