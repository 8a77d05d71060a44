// The per-frame method call: three registry reads and one protected call, nothing kept on the
// stack between calls.
#include "luabind/MethodCall.h"

namespace luabind {

MethodCall::MethodCall(const LuaTable& table, const char* key) : table_(table) {
    fn_ = table.getFunction(key);
    if (!fn_.valid()) {
        fn_.reset();
        table_.reset();
    }
}

bool MethodCall::operator()() const {
    const RefCore* fn = fn_.core().get();
    if (!fn || !fn->env->L) return false;  // nothing under the key, or the environment is closed
    lua_State* L = fn->env->L;
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, stateData(L)->traceback);
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn->ref);
    lua_rawgeti(L, LUA_REGISTRYINDEX, table_.core()->ref);  // read from the same table: same state
    const bool ok = lua_pcall(L, 1, 0, top + 1) == LUA_OK || detail::callFailed(L, nullptr, true);
    lua_settop(L, top);
    return ok;
}

void MethodCall::reset() {
    fn_.reset();
    table_.reset();
}

}  // namespace luabind
