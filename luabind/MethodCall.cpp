// Reading the function of a per-frame method call.
#include "luabind/MethodCall.h"

namespace luabind {

MethodCall::MethodCall(const LuaTable& table, const char* key) {
    LuaFunction fn = table.getFunction(key);
    if (!fn.valid()) return;
    table_ = table;
    fn_ = std::move(fn);
    env_ = fn_.core()->env.get();
    fnRef_ = fn_.core()->ref;
    tableRef_ = table_.core()->ref;
}

}  // namespace luabind
