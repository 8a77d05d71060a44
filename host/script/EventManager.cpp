// The non-generic EventManager's declaration for the scripts (Host.EventManager()).
#include "host/script/EventManager.h"

#include "host/script/EventManagerDecl.h"

namespace {
int eventDic(lua_State* L, const void*) {
    pushEventDic(L, luabind::checkInstance<EventManager<EventObject>>(L, 1, false)->mEventDic);
    return 1;
}

// A script's manager lives in its own Lua value, so the inner manager handed out points into
// it: the handle keeps the manager alive, or a kept inner manager would outlive the one it is
// part of.
int innerManager(lua_State* L, const void*) {
    auto* m = luabind::checkInstance<EventManager<>>(L, 1, false);
    luabind::push(L, &m->mEventManager);
    luabind::keepOwnerAlive(L, -1, 1);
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
