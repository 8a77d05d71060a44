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
    bool valid() const { return fn_.valid(); }
    const LuaFunction& function() const { return fn_; }
    const LuaTable& table() const { return table_; }
    // Whether this call is for that very table handle's value (not merely an equal table).
    bool isFor(const LuaTable& t) const { return t.core() == table_.core(); }

    // fn(table); false when there was nothing to call or the script raised an error.
    bool operator()() const;
    void reset();

private:
    LuaTable table_;
    LuaFunction fn_;
};

}  // namespace luabind
