// A cached call of one table's method, t[key](t), for calls made every frame: the function is
// read once, each call runs under the traceback handler, a script error is logged, and the
// Lua stack is left exactly as it was found.
#pragma once
#include "luabind/LuaRef.h"

namespace luabind {

class MethodCall {
public:
    MethodCall() = default;
    // Reads table[key] now (metamethods honoured); calls do nothing when it is not a function.
    MethodCall(const LuaTable& table, const char* key);

    // A function was found and its environment is open.
    bool valid() const { return env_ && env_->L; }
    const LuaFunction& function() const { return fn_; }
    const LuaTable& table() const { return table_; }
    // Whether this call is for that very table handle's value (not merely an equal table).
    bool isFor(const LuaTable& t) const { return t.core() == table_.core(); }

    // fn(table); false when there was nothing to call or the script raised an error.
    bool operator()() const {
        lua_State* L = env_ ? env_->L : nullptr;
        if (!L) return false;  // nothing under the key, or the environment is closed
        lua_pushcfunction(L, detail::traceback);  // a light function: no registry read
        lua_rawgeti(L, LUA_REGISTRYINDEX, fnRef_);
        lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef_);
        // Success leaves only the handler; a failure's message is taken by callFailed.
        const bool ok = lua_pcall(L, 1, 0, -3) == LUA_OK || detail::callFailed(L, nullptr, true);
        lua_pop(L, 1);
        return ok;
    }
    void reset() { *this = MethodCall(); }

private:
    // The handles keep the registry slots below alive; the slots are read without them.
    LuaTable table_;
    LuaFunction fn_;
    const EnvShared* env_ = nullptr;
    int fnRef_ = LUA_NOREF;
    int tableRef_ = LUA_NOREF;
};

}  // namespace luabind
