// The script operations the three event managers share, for their declarations.
#pragma once
#include <string>

#include "host/script/EventManager.h"
#include "luabind/Declare.h"

// AddListener, RemoveListener (with or without the function), Brocast (with or without the
// payload), Clear and orContainListenFunc. Lua functions become listeners whose identity is
// the Lua function, so a script removes a listener by passing the same function again.
template <class M>
void declareEventManagerOps(luabind::Declaration<M>& c) {
    c.template method<&M::AddListener>("AddListener")
        .method("RemoveListener", [](M& m, const std::string& id) { m.RemoveListener(id); })
        .template method<&M::RemoveListener>("RemoveListener")
        .method("Brocast", [](M& m, const std::string& id) { m.Brocast(id); })
        .template method<&M::Brocast>("Brocast")
        .template method<&M::Clear>("Clear");
}
