// Script waits owned by named objects; owners are checked once per frame.
#include "host/script/LuaGlobalCoroutine.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "luabind/Luabind.h"

namespace {

// obj:YieldAndCallback(owner, wait, callback).
int luaGlobalCoroutineYield(lua_State* L) {
    auto* self = luabind::checkInstance<LuaGlobalCoroutine>(L, 1, false);
    // A destroyed owner is reported through the callback like an inactive one.
    engine::SceneObject* owner = nullptr;
    if (luabind::UserBox* box = luabind::toBox(L, 2); !box || !box->life || box->life->object)
        owner = luabind::checkInstance<engine::SceneObject>(L, 2, true);
    const bool mayRun = self->isActiveAndEnabled() && owner && owner->activeInHierarchy();
    YieldInstruction wait = readScriptWait(L, 3, *self, mayRun);
    auto callback = luabind::Stack<engine::Listener<bool>>::check(L, 4);
    self->YieldAndCallback(owner, std::move(wait), callback);
    return 0;
}

}  // namespace

SLOT_DECLARE(LuaGlobalCoroutine, "LuaGlobalCoroutine") {
    c.base<engine::Component>().rawMethod("YieldAndCallback", &luaGlobalCoroutineYield);
}

LuaGlobalCoroutine::Owner* LuaGlobalCoroutine::findOwner(int64_t id) {
    for (auto& o : mCallBackQueue)
        if (o.id == id) return &o;
    return nullptr;
}

void LuaGlobalCoroutine::YieldAndCallback(engine::SceneObject* obj, YieldInstruction to_yield,
                                          const Callback& callback) {
    const bool ownerActive = engine::isAlive(obj) && obj->activeInHierarchy();
    // This component must be able to run the routine too; otherwise the wait never starts.
    if (!ownerActive || !isActiveAndEnabled()) {
        callback(false);
        std::string name = engine::isAlive(obj) ? obj->name() : std::string("null");
        engine::Log::error("LuaGlobalCoroutine: the routine must run on an object that is active in the hierarchy：" + name);
        return;
    }
    const uint64_t wait = nextWait_++;
    engine::RoutineHandle routine = startRoutine(run(this, obj->instanceId(), std::move(to_yield), callback, wait));
    Owner* owner = findOwner(obj->instanceId());
    if (!owner) {
        mCallBackQueue.push_back({obj->instanceId(), engine::Ref<engine::SceneObject>(obj), {}});
        owner = &mCallBackQueue.back();
    }
    owner->callbacks.push_back({wait, callback});
    mCallBackDic[wait] = std::move(routine);
}

engine::Routine LuaGlobalCoroutine::run(LuaGlobalCoroutine* self, int64_t ownerId, YieldInstruction to_yield,
                                        Callback callback, uint64_t wait) {
    co_await to_yield;
    Owner* owner = self->findOwner(ownerId);
    if (!owner) co_return;
    auto& list = owner->callbacks;
    auto it = std::find_if(list.begin(), list.end(), [wait](const Pending& p) { return p.wait == wait; });
    if (it == list.end()) co_return;
    list.erase(it);
    self->mCallBackDic.erase(wait);
    callback(true);
}

void LuaGlobalCoroutine::onUpdate() {
    if (mCallBackQueue.empty()) return;
    removeSceneObject.clear();
    for (auto& o : mCallBackQueue)
        if (!o.object || !o.object->activeInHierarchy()) removeSceneObject.push_back(o.id);
    for (int64_t id : removeSceneObject) {
        auto it = std::find_if(mCallBackQueue.begin(), mCallBackQueue.end(), [id](const Owner& o) { return o.id == id; });
        if (it == mCallBackQueue.end()) continue;
        // Taken out first: a callback may start new waits on other owners.
        std::vector<Pending> callbacks = std::move(it->callbacks);
        mCallBackQueue.erase(it);
        for (auto& p : callbacks) {
            auto r = mCallBackDic.find(p.wait);
            if (r != mCallBackDic.end()) {
                engine::RoutineHandle routine = std::move(r->second);
                mCallBackDic.erase(r);
                stopRoutine(routine);
            }
            p.callback(false);
        }
    }
    removeSceneObject.clear();
}

void LuaGlobalCoroutine::onDisabled() {
    engine::Log::info("LuaGlobalCoroutine OnDisable" + std::string(55, '-'));
    // The engine has stopped the routines already.
    auto owners = std::move(mCallBackQueue);
    mCallBackQueue.clear();
    for (auto& o : owners)
        for (auto& p : o.callbacks) {
            mCallBackDic.erase(p.wait);
            p.callback(false);
        }
    mCallBackDic.clear();
}
