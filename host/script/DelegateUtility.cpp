// DelegateUtility's declaration for the scripts.
#include "host/script/DelegateUtility.h"

#include "luabind/Declare.h"

namespace {

// DelegateUtility.CheckFunIsExist(list, f): whether the Lua array `list` holds f.
int checkFunIsExist(lua_State* L) {
    // Anything but a table, nil included, counts as an empty list and gives false without raising
    // an error.
    if (!lua_istable(L, 1)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, 1));
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_rawgeti(L, 1, i);
        // Raw equality matches functions by identity, so two closures made from the same source
        // differ. The result is kept before the pop, which leaves the stack level for the next
        // round.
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

SLOT_EXPORT(DelegateUtility, "DelegateUtility") {
    c.rawStatic("CheckFunIsExist", checkFunIsExist).params({"list: function[]", "func: function"}, "boolean");
}
