// Per-object script waits. Disabling the component (or deactivating or destroying its object)
// ends every pending wait with false, in start order.
#include "host/script/LuaCoroutine.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "luabind/Luabind.h"

namespace {

// obj:YieldAndCallback(wait, callback): the wait is read from any value a script may give.
int luaCoroutineYield(lua_State* L) {
    auto* self = luabind::checkInstance<LuaCoroutine>(L, 1, false);
    YieldInstruction wait = readScriptWait(L, 2, *self, self->isActiveAndEnabled());
    auto callback = luabind::Stack<engine::Listener<bool>>::check(L, 3);
    self->YieldAndCallback(std::move(wait), callback);
    return 0;
}

// The pending callbacks in start order, a table made at each read.
int callBackQueue(lua_State* L, const void*) {
    auto* self = luabind::checkInstance<LuaCoroutine>(L, 1, false);
    lua_createtable(L, static_cast<int>(self->mCallBackQueue.size()), 0);
    lua_Integer i = 0;
    for (const auto& p : self->mCallBackQueue) {
        if (!luabind::pushListener(L, p.callback)) {
            lua_pop(L, 1);
            lua_pushliteral(L, "host callback");
        }
        lua_rawseti(L, -2, ++i);
    }
    return 1;
}

std::string callBackQueueType() { return "function[]"; }

}  // namespace

SLOT_DECLARE(LuaCoroutine, "LuaCoroutine") {
    c.base<engine::Component>()
        .rawMethod("YieldAndCallback", &luaCoroutineYield)
        .params({"wait: nil|number|Host.WaitSeconds|Host.Routine|Host.WebRequest|Host.AssetBundleOpenOperation", "callback: fun(completed: boolean)"})
        .rawProperty("mCallBackQueue", &callBackQueue, nullptr, &callBackQueueType);
}

void LuaCoroutine::YieldAndCallback(YieldInstruction to_yield, const Callback& callback) {
    // A disabled component cannot run routines either; it reports the same way rather than
    // leaving the callback unanswered.
    if (!isActiveAndEnabled()) {
        callback(false);
        engine::Log::error("LuaCoroutine: the routine must run on an object that is active in the hierarchy: " +
                           (sceneObject() ? sceneObject()->name() : std::string("null")));
        return;
    }
    startRoutine(run(this, std::move(to_yield), callback, nextWait_++));
}

engine::Routine LuaCoroutine::run(LuaCoroutine* self, YieldInstruction to_yield, Callback callback, uint64_t wait) {
    self->mCallBackQueue.push_back({wait, callback});
    co_await to_yield;
    auto& q = self->mCallBackQueue;
    auto it = std::find_if(q.begin(), q.end(), [wait](const Pending& p) { return p.wait == wait; });
    if (it == q.end()) co_return;
    q.erase(it);
    callback(true);
}

void LuaCoroutine::onDisabled() {
    // The engine has stopped the routines already. Callbacks may start new waits, which then
    // report false at once, so the list is taken first.
    auto pending = std::move(mCallBackQueue);
    mCallBackQueue.clear();
    for (auto& p : pending) p.callback(false);
}
