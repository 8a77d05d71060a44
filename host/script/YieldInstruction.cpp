// Reading a script's wait object into a YieldInstruction.
#include "host/script/YieldInstruction.h"

#include "engine/core/Component.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/DownloadCache.h"
#include "engine/io/WebRequest.h"
#include "luabind/Luabind.h"

namespace {

// Turns the Lua value a script waits on into a YieldInstruction by testing it against one accepted
// type after another. The first match decides, and a value that matches nothing ends in a Lua
// error. Operations held by shared_ptr are stored with shared ownership, while engine objects are
// stored by reference and may be destroyed during the wait.
template <class Op>
bool readOperation(lua_State* L, int idx, YieldInstruction& out) {
    if (!luabind::isInstance(L, idx, &luabind::typeInfoOf<Op>())) return false;
    out = YieldInstruction::forOperation(luabind::Stack<std::shared_ptr<Op>>::check(L, idx));
    return true;
}

}  // namespace

YieldInstruction readScriptWait(lua_State* L, int idx, engine::Component& runner, bool mayRun) {
    if (lua_isnoneornil(L, idx)) return YieldInstruction::nextFrame();
    // The exact type test keeps numeric strings out; lua_isnumber would also accept "2".
    if (lua_type(L, idx) == LUA_TNUMBER) return YieldInstruction::forSeconds(lua_tonumber(L, idx));
    if (luabind::isInstance(L, idx, &luabind::typeInfoOf<engine::WaitSeconds>()))
        return YieldInstruction::forSeconds(luabind::checkInstance<engine::WaitSeconds>(L, idx, false)->seconds);
    if (luabind::isInstance(L, idx, &luabind::typeInfoOf<engine::RoutineHandle>()))
        return YieldInstruction::forRoutine(*luabind::checkInstance<engine::RoutineHandle>(L, idx, false));
    if (luabind::isInstance(L, idx, &luabind::typeInfoOf<engine::Routine>())) {
        // Not started when the wait is refused anyway: it would run on an inactive owner.
        if (!mayRun) return YieldInstruction::nextFrame();
        auto* pending = luabind::checkInstance<engine::Routine>(L, idx, false);
        // The routine starts here, while the value is being read, not when the result is awaited,
        // so one script value must be read only once.
        return YieldInstruction::forRoutine(runner.startRoutine(std::move(*pending)));
    }
    YieldInstruction op;
    // The chain stops at the first type that matches, and op is written only then.
    if (readOperation<engine::WebRequest>(L, idx, op) || readOperation<engine::AssetBundleOpenOperation>(L, idx, op) ||
        readOperation<engine::CacheDownload>(L, idx, op) || readOperation<engine::ManualOperation>(L, idx, op) ||
        readOperation<engine::AsyncOperation>(L, idx, op))
        return op;
    if (luabind::UserBox* box = luabind::toBox(L, idx); box && box->life) {
        engine::Object* o = box->life->object;
        if (!o) luabind::destroyedError(L, idx, box->type);
        if (dynamic_cast<engine::AsyncOperation*>(o)) return YieldInstruction::forObject(o);
    }
    luabind::argError(L, idx, "wait object (nil, seconds, WaitSeconds, routine or asynchronous operation)");
}
