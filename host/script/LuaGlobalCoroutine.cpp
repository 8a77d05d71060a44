// Script waits owned by named objects; owners are checked once per frame.
#include "host/script/LuaGlobalCoroutine.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "luabind/Luabind.h"

namespace {

// obj:YieldAndCallback(owner, wait, callback).
int luaGlobalCoroutineYield(lua_State* L) {
    auto* self = luabind::checkInstance<LuaGlobalCoroutine>(L, 1, false);
    // A destroyed owner is reported through the callback like an inactive one.
    engine::SceneObject* owner = nullptr;
    // Only a box that has a life record but no object left skips the check and leaves owner null.
    // Anything else, including a value that is no box at all, goes through checkInstance.
    if (luabind::UserBox* box = luabind::toBox(L, 2); !box || !box->life || box->life->object)
        owner = luabind::checkInstance<engine::SceneObject>(L, 2, true);
    // Worked out before the wait is read, because readScriptWait is told whether the wait can run.
    // YieldAndCallback repeats the test and does the refusing.
    const bool mayRun = self->isActiveAndEnabled() && owner && owner->activeInHierarchy();
    YieldInstruction wait = readScriptWait(L, 3, *self, mayRun);
    auto callback = luabind::Stack<engine::Listener<bool>>::check(L, 4);
    self->YieldAndCallback(owner, std::move(wait), callback);
    return 0;
}

// Leaves one value on the stack on either path, so callers can store it without looking at the
// result. When pushListener fails, the value it left is popped and a text takes its place.
bool pushCallback(lua_State* L, const LuaGlobalCoroutine::Callback& callback) {
    if (luabind::pushListener(L, callback)) return true;
    lua_pop(L, 1);
    lua_pushliteral(L, "host callback");
    return false;
}

// {owner = {callback, ...}} for the owners that still exist; a table made at each read.
int callBackQueue(lua_State* L, const void*) {
    auto* self = luabind::checkInstance<LuaGlobalCoroutine>(L, 1, false);
    lua_createtable(L, 0, static_cast<int>(self->mCallBackQueue.size()));
    for (const auto& owner : self->mCallBackQueue) {
        engine::SceneObject* o = owner.object.get();
        // A destroyed owner stays in the queue until the next onUpdate drops it, and there is no
        // object to use as its key.
        if (!o) continue;
        luabind::push(L, o);
        lua_createtable(L, static_cast<int>(owner.callbacks.size()), 0);
        lua_Integer i = 0;
        for (const auto& p : owner.callbacks) {
            pushCallback(L, p.callback);
            lua_rawseti(L, -2, ++i);
        }
        // The stack holds the result, the owner and its array; rawset takes the last two, leaving
        // the result on top for the next owner.
        lua_rawset(L, -3);
    }
    return 1;
}

// {callback = routine} of the pending waits (a callback waiting twice shows its latest).
int callBackDic(lua_State* L, const void*) {
    auto* self = luabind::checkInstance<LuaGlobalCoroutine>(L, 1, false);
    lua_createtable(L, 0, static_cast<int>(self->mCallBackDic.size()));
    // mCallBackDic knows only wait numbers, so the walk goes through the queue to pair each
    // callback with its routine.
    for (const auto& owner : self->mCallBackQueue)
        for (const auto& p : owner.callbacks)
            if (auto it = self->mCallBackDic.find(p.wait); it != self->mCallBackDic.end()) {
                pushCallback(L, p.callback);
                luabind::push(L, it->second);
                lua_rawset(L, -3);
            }
    return 1;
}

std::string callBackQueueType() { return "table<Host.SceneObject, function[]>"; }
std::string callBackDicType() { return "table<function, Host.Routine>"; }

}  // namespace

SLOT_DECLARE(LuaGlobalCoroutine, "LuaGlobalCoroutine") {
    c.base<engine::Component>()
        .rawMethod("YieldAndCallback", &luaGlobalCoroutineYield)
        .params({"owner: Host.SceneObject", "wait: nil|number|Host.WaitSeconds|Host.Routine|Host.WebRequest|Host.AssetBundleOpenOperation", "callback: fun(completed: boolean)"})
        .rawProperty("mCallBackQueue", &callBackQueue, nullptr, &callBackQueueType)
        .rawProperty("mCallBackDic", &callBackDic, nullptr, &callBackDicType)
        // Instance ids of the owners dropped in the current frame (scratch).
        .readonlyField<&LuaGlobalCoroutine::removeSceneObject>("removeSceneObject");
}

// Searches by id, so an owner can be found even after its object is gone. The pointer leads into
// the vector and must not be used once an owner has been added or removed.
LuaGlobalCoroutine::Owner* LuaGlobalCoroutine::findOwner(int64_t id) {
    for (auto& o : mCallBackQueue)
        if (o.id == id) return &o;
    return nullptr;
}

// Starts the routine, then files the callback under its owner and the routine's handle under the
// wait's number. That number is the only link between mCallBackQueue and mCallBackDic, so code
// that ends a wait must take it out of both.
void LuaGlobalCoroutine::YieldAndCallback(engine::SceneObject* obj, YieldInstruction to_yield,
                                          const Callback& callback) {
    const bool ownerActive = engine::isAlive(obj) && obj->activeInHierarchy();
    // This component must be able to run the routine too; otherwise the wait never starts.
    if (!ownerActive || !isActiveAndEnabled()) {
        // A refused wait answers at once, before this method returns to the script, and uses up no
        // wait number.
        callback(false);
        std::string name = engine::isAlive(obj) ? obj->name() : std::string("null");
        engine::Log::error("LuaGlobalCoroutine: the routine must run on an object that is active in the hierarchy：" + name);
        return;
    }
    const uint64_t wait = nextWait_++;
    engine::RoutineHandle routine = startRoutine(run(this, obj->instanceId(), std::move(to_yield), callback, wait));
    Owner* owner = findOwner(obj->instanceId());
    if (!owner) {
        // The pointer is taken after the push, as a growing vector may move its owners.
        mCallBackQueue.push_back({obj->instanceId(), engine::Ref<engine::SceneObject>(obj), {}});
        owner = &mCallBackQueue.back();
    }
    owner->callbacks.push_back({wait, callback});
    mCallBackDic[wait] = std::move(routine);
}

// The parameters are held by value in the routine's frame, so the callback outlives its queue
// entry. The owner is passed as an id because its object may be destroyed during the wait.
engine::Routine LuaGlobalCoroutine::run(LuaGlobalCoroutine* self, int64_t ownerId, YieldInstruction to_yield,
                                        Callback callback, uint64_t wait) {
    co_await to_yield;
    Owner* owner = self->findOwner(ownerId);
    // onUpdate and onDisabled take entries out before they answer false, so a wait they ended
    // finds nothing here and does not report a second time.
    if (!owner) co_return;
    auto& list = owner->callbacks;
    auto it = std::find_if(list.begin(), list.end(), [wait](const Pending& p) { return p.wait == wait; });
    if (it == list.end()) co_return;
    // Both records go before the callback runs, since it may start another wait and change the
    // containers. The owner keeps its place even with an empty list, until it becomes inactive or
    // is destroyed.
    list.erase(it);
    self->mCallBackDic.erase(wait);
    callback(true);
}

void LuaGlobalCoroutine::onUpdate() {
    if (mCallBackQueue.empty()) return;
    removeSceneObject.clear();
    // The ids are collected first because the callbacks below can add or remove owners, which
    // would break a walk over the queue itself.
    for (auto& o : mCallBackQueue)
        if (!o.object || !o.object->activeInHierarchy()) removeSceneObject.push_back(o.id);
    for (int64_t id : removeSceneObject) {
        auto it = std::find_if(mCallBackQueue.begin(), mCallBackQueue.end(), [id](const Owner& o) { return o.id == id; });
        // An earlier callback in this loop may have emptied the queue, for example by disabling
        // this component.
        if (it == mCallBackQueue.end()) continue;
        // Taken out first: a callback may start new waits on other owners.
        std::vector<Pending> callbacks = std::move(it->callbacks);
        mCallBackQueue.erase(it);
        for (auto& p : callbacks) {
            auto r = mCallBackDic.find(p.wait);
            if (r != mCallBackDic.end()) {
                // The handle is moved out before its entry is erased, and the routine is stopped
                // before the callback hears false, so it cannot report completion later.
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
    // A moved-from vector has no guaranteed content; clearing it makes the queue empty before the
    // first callback can look at it.
    mCallBackQueue.clear();
    for (auto& o : owners)
        for (auto& p : o.callbacks) {
            mCallBackDic.erase(p.wait);
            p.callback(false);
        }
    mCallBackDic.clear();
}
