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
    // The Lua function it was made from, a function calling a host-made one, or nil.
    static void push(lua_State* L, const engine::Listener<T>& l);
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

// Host-side callables pushed to Lua as functions: a userdata owning the callable (destroyed
// by its __gc) as the upvalue of a C closure.
void* newHostFunctionBox(lua_State* L, size_t size, void (*destroy)(void*));
void* hostFunctionOf(lua_State* L);  // the callable of the running closure

namespace detail {
template <class Fn>
void pushHostFunction(lua_State* L, lua_CFunction call, Fn fn) {
    void* mem = newHostFunctionBox(L, sizeof(Fn), [](void* p) { static_cast<Fn*>(p)->~Fn(); });
    new (mem) Fn(std::move(fn));
    lua_pushcclosure(L, call, 1);
}
// Calls the closure's std::function with the Lua arguments; a C++ failure becomes a Lua error
// once every C++ value of the call is gone.
template <class R, class... A>
struct HostFunctionCall {
    using Fn = std::function<R(A...)>;
    template <size_t... I>
    static int run(lua_State* L, std::index_sequence<I...>) {
        const Fn& fn = *static_cast<const Fn*>(hostFunctionOf(L));
        try {
            if constexpr (std::is_void_v<R>) {
                fn(Stack<std::remove_cvref_t<A>>::check(L, int(I) + 1)...);
                return 0;
            } else {
                push(L, fn(Stack<std::remove_cvref_t<A>>::check(L, int(I) + 1)...));
                return 1;
            }
        } catch (const std::exception& e) {
            lua_pushstring(L, e.what());
            return -1;
        }
    }
    static int call(lua_State* L) {
        const int n = run(L, std::index_sequence_for<A...>{});
        return n < 0 ? lua_error(L) : n;
    }
};
}  // namespace detail

// What a std::function made from a Lua function holds: the function itself, so the binding
// can hand the same function back to the script that stored it.
template <class R, class... A>
struct LuaCallback {
    LuaFunction f;
    R operator()(A... args) const {
        if constexpr (std::is_void_v<R>) f.call(std::forward<A>(args)...);
        else return f.invoke<R>(std::forward<A>(args)...).value_or(R{});
    }
};

// Pushes the Lua function `core` references when it lives in L's state; false otherwise.
inline bool pushOwnFunction(lua_State* L, const std::shared_ptr<RefCore>& core) {
    const StateData* sd = stateData(L);
    if (!core || !sd || !sd->shared || core->env != sd->shared || !core->env->L) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->ref);
    return true;
}

// A Lua function as a std::function parameter (nil -> empty). Counts as a callback like a
// listener; a script error inside is logged and a value-returning call then gives R{}.
// Read back, a stored callback is the Lua function it was made from; one the host made (or
// one of another environment) is a function calling it; an empty one is nil.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    static std::function<R(A...)> check(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return {};
        if (!lua_isfunction(L, idx)) argError(L, idx, "function");
        return LuaCallback<R, A...>{Stack<LuaFunction>::check(L, idx)};
    }
    static void push(lua_State* L, const std::function<R(A...)>& fn) {
        if (!fn) {
            lua_pushnil(L);
            return;
        }
        if (const auto* lua = fn.template target<LuaCallback<R, A...>>(); lua && pushOwnFunction(L, lua->f.core())) return;
        detail::pushHostFunction(L, &detail::HostFunctionCall<R, A...>::call, fn);
    }
    static bool is(lua_State* L, int idx) { return lua_isfunction(L, idx) || lua_isnoneornil(L, idx); }
};

template <class T>
void Stack<engine::Listener<T>>::push(lua_State* L, const engine::Listener<T>& l) {
    if (!l) {
        lua_pushnil(L);
        return;
    }
    if (pushListener(L, l)) return;
    lua_pop(L, 1);
    if constexpr (std::is_empty_v<T>)  // an event without arguments
        detail::pushHostFunction(L, &detail::HostFunctionCall<void>::call, std::function<void()>([l] { l(T{}); }));
    else
        detail::pushHostFunction(L, &detail::HostFunctionCall<void, T>::call, std::function<void(T)>([l](T a) { l(a); }));
}

}  // namespace luabind
