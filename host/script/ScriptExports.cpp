// Script export of the event managers (global, per-instance, main-thread), GlobalComponent,
// GlobalVariable and DelegateUtility. Lua functions become listeners whose identity is the
// Lua function, so a script removes a listener by passing the same function again.
#include "host/script/ScriptExports.h"

#include "host/script/DelegateUtility.h"
#include "host/script/EventManager.h"
#include "host/script/GlobalComponent.h"
#include "host/script/GlobalEventManager.h"
#include "host/script/GlobalVariable.h"
#include "host/script/MainThreadEventManager.h"
#include "luabind/Luabind.h"

namespace {

using Listener = engine::Listener<EventObject>;

// The same five operations on each manager type.
template <class M, class C>
void exportManagerOps(C& c) {
    // Lambdas don't carry C++ default arguments, so RemoveListener and Brocast each need a second
    // overload for the short call. The short forms leave the missing argument to the manager's own
    // default. M must offer all four methods under these names.
    c.method("AddListener", [](M& m, const std::string& id, Listener f) { m.AddListener(id, std::move(f)); })
        .method("RemoveListener", [](M& m, const std::string& id) { m.RemoveListener(id); })
        .method("RemoveListener", [](M& m, const std::string& id, Listener f) { m.RemoveListener(id, f); })
        .method("Brocast", [](M& m, const std::string& id) { m.Brocast(id); })
        .method("Brocast", [](M& m, const std::string& id, const std::any& o) { m.Brocast(id, o); })
        .method("Clear", [](M& m) { m.Clear(); });
}

// DelegateUtility.CheckFunIsExist(list, f): whether the Lua array `list` holds f.
int checkFunIsExist(lua_State* L) {
    // Anything but a table, nil included, answers false instead of raising an error.
    if (!lua_istable(L, 1)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // Raw length and raw reads bypass metamethods, so only elements stored in the table itself
    // count.
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, 1));
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_rawgeti(L, 1, i);
        // Raw equality compares functions by identity, without __eq. The result is saved before
        // the pop, which keeps the stack level on every pass.
        const bool same = lua_rawequal(L, -1, 2);
        lua_pop(L, 1);
        if (same) {
            lua_pushboolean(L, 1);
            return 1;
        }
    }
    lua_pushboolean(L, 0);
    return 1;
}

}  // namespace

void ExportScript(luabind::Exporter& ex) {
    auto gem = ex.cls<GlobalEventManager>("GlobalEventManager");
    // Hands out the address, so scripts work on the same manager as C++ code and not on a copy.
    gem.staticProperty("Instance", [] { return &GlobalEventManager::Instance(); });
    exportManagerOps<GlobalEventManager>(gem);
    // Kept out of exportManagerOps because MainThreadEventManager has no such method.
    gem.method("orContainListenFunc",
               [](const GlobalEventManager& m, const std::string& id, Listener f) { return m.orContainListenFunc(id, f); });

    auto em = ex.cls<EventManager<>>("EventManager");
    // Lets scripts create managers of their own, with listeners separate from the global one.
    em.constructor<>();
    exportManagerOps<EventManager<>>(em);
    em.method("orContainListenFunc",
              [](const EventManager<>& m, const std::string& id, Listener f) { return m.orContainListenFunc(id, f); });

    auto mt = ex.cls<MainThreadEventManager>();
    // Brocast through this type only queues; listeners run at the component's next drain, unlike a
    // direct call.
    exportManagerOps<MainThreadEventManager>(mt);
    mt.readonly("queuedCount", [](const MainThreadEventManager& m) { return static_cast<int64_t>(m.queuedCount()); });

    // Wrapped in lambdas, so exporting the class does not itself call either accessor.
    ex.cls<GlobalComponent>()
        .staticProperty("Instance", [] { return GlobalComponent::Instance(); })
        .staticProperty("readOnlyInstance", [] { return GlobalComponent::readOnlyInstance(); });

    // Registered by address, which ties the script names to the C++ variables themselves.
    ex.cls<GlobalVariable>("GlobalVariable")
        .staticField("bInitSceneViewProgressFullShow", &GlobalVariable::bInitSceneViewProgressFullShow)
        .staticField("bMainSceneInitFinish", &GlobalVariable::bMainSceneInitFinish)
        .staticField("nFirstLoginFacebookAwardMoneyCount", &GlobalVariable::nFirstLoginFacebookAwardMoneyCount);

    // Raw because it compares Lua values directly on the stack, before any conversion to a C++
    // listener.
    ex.cls<DelegateUtility>("DelegateUtility").rawStatic("CheckFunIsExist", checkFunIsExist);
}
