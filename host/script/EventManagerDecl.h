// The script operations the three event managers share, for their declarations.
#pragma once
#include <string>

#include "host/script/EventManager.h"
#include "luabind/Declare.h"
#include "luabind/Listener.h"

// AddListener, RemoveListener (with or without the function), Brocast (with or without the
// payload), Clear and orContainListenFunc. Lua functions become listeners whose identity is
// the Lua function, so a script removes a listener by passing the same function again.
// Pushes a listener table as {eventId = {function, ...}}; a listener the host made (not a Lua
// function) stands as the text "host listener".
template <class Dic>
void pushEventDic(lua_State* L, const Dic& dic) {
    lua_createtable(L, 0, static_cast<int>(dic.size()));
    for (const auto& [id, list] : dic) {
        lua_createtable(L, static_cast<int>(list.size()), 0);
        lua_Integer i = 0;
        for (const auto& listener : list) {
            if (!luabind::pushListener(L, listener)) {
                lua_pop(L, 1);
                lua_pushliteral(L, "host listener");
            }
            lua_rawseti(L, -2, ++i);
        }
        lua_setfield(L, -2, id.c_str());
    }
}

inline std::string eventDicTypeName() { return "table<string, function[]>"; }

template <class M>
void declareEventManagerOps(luabind::Declaration<M>& c) {
    c.template method<&M::AddListener>("AddListener")
        .params({"eventId", "func"})
        .method("RemoveListener", [](M& m, const std::string& id) { m.RemoveListener(id); })
        .params({"eventId"})
        .template method<&M::RemoveListener>("RemoveListener")
        .params({"eventId", "func"})
        .method("Brocast", [](M& m, const std::string& id) { m.Brocast(id); })
        .params({"eventId"})
        .template method<&M::Brocast>("Brocast")
        .params({"eventId", "o"})
        .template method<&M::Clear>("Clear");
}
