// Script waits tied to this component's object: each wait runs as a routine here and reports
// its end through a callback of one boolean (true: completed; false: cut short or never
// started).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Listener.h"
#include "host/script/YieldInstruction.h"

class LuaCoroutine : public engine::Component {
    SLOT_CLASS(LuaCoroutine)
public:
    using Callback = engine::Listener<bool>;
    struct Pending {
        uint64_t wait;  // one per started wait, so the same function may wait twice
        Callback callback;
    };
    // Callbacks of started, unfinished waits, in start order.
    std::vector<Pending> mCallBackQueue;

    void YieldAndCallback(YieldInstruction to_yield, const Callback& callback);

    void onDisabled() override;

private:
    static engine::Routine run(LuaCoroutine* self, YieldInstruction to_yield, Callback callback, uint64_t wait);
    uint64_t nextWait_ = 1;
};
