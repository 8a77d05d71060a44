// LuaBindEmptyComponent's registration.
#include "host/script/LuaBindEmptyComponent.h"

const engine::ClassInfo& LuaBindEmptyComponent::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<LuaBindEmptyComponent>("LuaBindEmptyComponent").base<LuaBindComponentBase>().done();
    return c;
}
