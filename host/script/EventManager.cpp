// The non-generic EventManager's declaration for the scripts (Host.EventManager()).
#include "host/script/EventManager.h"

#include "host/script/EventManagerDecl.h"

namespace {
int eventDic(lua_State* L, const void*) {
    pushEventDic(L, luabind::checkInstance<EventManager<EventObject>>(L, 1, false)->mEventDic);
    return 1;
}

// A script's manager lives in its own Lua value, so the inner manager handed out points into
// it: the handle keeps the manager alive (a table with weak keys maps each handle to its
// manager), or a kept inner manager would outlive the one it is part of.
int innerManager(lua_State* L, const void*) {
    auto* m = luabind::checkInstance<EventManager<>>(L, 1, false);
    luabind::push(L, &m->mEventManager);
    static const char kKeepKey = 0;
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kKeepKey) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kKeepKey);
    }
    lua_pushvalue(L, -2);
    lua_pushvalue(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 1;
}

std::string innerManagerTypeName() { return "Host.ObjectEventManager"; }
}  // namespace

// The generic manager with `object` payloads: what the non-generic and the main-thread
// managers keep in their `mEventManager`.
SLOT_EXPORT(EventManager<EventObject>, "ObjectEventManager") {
    using M = EventManager<EventObject>;
    c.method<&M::AddListener>("AddListener")
        .params({"eventId", "func"})
        .method("RemoveListener", [](M& m, const std::string& id) { m.RemoveListener(id); })
        .params({"id"})
        .method<&M::RemoveListener>("RemoveListener")
        .params({"eventId", "func"})
        .method("Brocast", [](M& m, const std::string& id) { m.Brocast(id, EventObject{}); })
        .params({"id"})
        .method<&M::Brocast>("Brocast")
        .params({"eventId", "o"})
        .method<&M::Clear>("Clear")
        .method<&M::orContainListenFunc>("orContainListenFunc")
        .params({"eventId", "func"})
        // A table made at each read; the operations change the listeners themselves.
        .rawProperty("mEventDic", &eventDic, nullptr, &eventDicTypeName);
}

SLOT_EXPORT(EventManager<>, "EventManager") {
    c.constructor<>();
    declareEventManagerOps(c);
    c.method<&EventManager<>::orContainListenFunc>("orContainListenFunc")
        .params({"eventId", "func"})
        .rawProperty("mEventManager", &innerManager, nullptr, &innerManagerTypeName);
}
