// Lua functions as engine::Listener<T>: the identity is (state, Lua function), so adding the
// same Lua function twice is one listener and removing it with the same function works.
#pragma once
#include <functional>

#include "engine/core/Listener.h"
#include "luabind/Convert.h"
#include "luabind/LuaRef.h"

namespace luabind {

// An empty function gives an empty listener. The listener keeps the function referenced and
// counts as a host-side callback (LuaEnv::Dispose is refused while it lives).
template <class T>
engine::Listener<T> makeListener(const LuaFunction& f) {
    if (!f.valid()) return {};
    f.markCallback();
    engine::ListenerIdentity id{f.state(), f.pointer()};
    return engine::Listener<T>(id, [f](const T& arg) { f.call(arg); }, f.core());
}

template <class T>
struct Stack<engine::Listener<T>> {
    static engine::Listener<T> check(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return {};
        if (!lua_isfunction(L, idx)) argError(L, idx, "function");
        return makeListener<T>(Stack<LuaFunction>::check(L, idx));
    }
    static bool is(lua_State* L, int idx) { return lua_isfunction(L, idx) || lua_isnoneornil(L, idx); }
};

// Pushes the Lua function a listener was made from (makeListener, in this state's
// environment), or nil for a listener the host made; true when it pushed the function.
template <class T>
bool pushListener(lua_State* L, const engine::Listener<T>& listener) {
    const StateData* sd = stateData(L);
    // Only makeListener gives a listener whose target is this environment's state; its
    // keep-alive is then the function's handle.
    if (listener && sd && sd->shared && listener.identity().target == sd->shared->L && listener.keepAlive()) {
        const auto core = std::static_pointer_cast<RefCore>(listener.keepAlive());
        lua_rawgeti(L, LUA_REGISTRYINDEX, core->ref);
        return true;
    }
    lua_pushnil(L);
    return false;
}

// A Lua function as a std::function parameter (nil -> empty). Counts as a callback like a
// listener; a script error inside is logged and a value-returning call then gives R{}.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    static std::function<R(A...)> check(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return {};
        if (!lua_isfunction(L, idx)) argError(L, idx, "function");
        LuaFunction f = Stack<LuaFunction>::check(L, idx);
        return [f](A... args) -> R {
            if constexpr (std::is_void_v<R>) f.call(std::forward<A>(args)...);
            else return f.invoke<R>(std::forward<A>(args)...).value_or(R{});
        };
    }
    static bool is(lua_State* L, int idx) { return lua_isfunction(L, idx) || lua_isnoneornil(L, idx); }
};

}  // namespace luabind
