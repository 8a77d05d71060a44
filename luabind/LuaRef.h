// Host-held references into a Lua environment: any value (LuaRef), tables (LuaTable) and
// functions (LuaFunction). Copies share one registry slot; dropping the last copy queues its
// release, which the environment performs at its periodic clean-up. After the environment is
// disposed every operation fails cleanly (false / nullopt / logged error).
#pragma once
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "luabind/Stack.h"

namespace luabind {

struct RefCore {
    std::shared_ptr<EnvShared> env;
    int ref = LUA_NOREF;
    bool callback = false;   // made from a callback argument: blocks Dispose while alive
    size_t callbackSlot = 0;  // its place in env->callbacks while `callback`
    std::string where;       // "source:line" of a function, for the Dispose diagnostic
    ~RefCore();
};

// The outcome of a protected call or chunk: the results, or the error with its traceback.
struct LuaResult {
    bool ok = false;
    std::string error;
    std::vector<std::any> values;  // converted as Stack<std::any>
    explicit operator bool() const { return ok; }
};

class LuaRef {
public:
    LuaRef() = default;
    // References the value at idx (nil gives an empty handle).
    static LuaRef fromStack(lua_State* L, int idx);

    bool empty() const { return !core_; }
    // Set and its environment not disposed.
    bool valid() const { return core_ && core_->env->L; }
    explicit operator bool() const { return valid(); }
    lua_State* state() const { return core_ ? core_->env->L : nullptr; }
    int type() const;  // LUA_T*; LUA_TNONE when not valid
    // Pushes the value (nil when not valid); false when not valid.
    bool push(lua_State* L) const;
    void reset() { core_.reset(); }
    const std::shared_ptr<RefCore>& core() const { return core_; }

    friend bool operator==(const LuaRef& a, const LuaRef& b);  // same Lua value (raw equality)

protected:
    explicit LuaRef(std::shared_ptr<RefCore> core) : core_(std::move(core)) {}
    std::shared_ptr<RefCore> core_;
    friend struct Stack<LuaRef>;
};

// Reads the value at idx as T without raising: nullopt when it does not convert.
template <class T>
std::optional<T> readValue(lua_State* L, int idx);
namespace detail {
template <class T>
std::optional<T> readTyped(lua_State* L, int idx, int type);
}  // namespace detail

// Runs the function on the stack top with nargs arguments above it under the traceback handler
// (lua_pcall); on error logs it and returns false with the message in *error.
bool protectedCall(lua_State* L, int nargs, int nresults, std::string* error = nullptr, bool log = true);
// The same with the traceback handler already pushed at `handler` (below the function).
bool protectedCallAt(lua_State* L, int handler, int nargs, int nresults, std::string* error = nullptr, bool log = true);
namespace detail {
// protectedCallAt with the successful call inline; only a failure goes out of line.
[[gnu::cold, gnu::noinline]] bool callFailed(lua_State* L, std::string* error, bool log);
inline bool pcallAt(lua_State* L, int handler, int nargs, int nresults, std::string* error = nullptr) {
    if (lua_pcall(L, nargs, nresults, handler) == LUA_OK) [[likely]] return true;
    return callFailed(L, error, true);
}
}  // namespace detail
namespace detail {
int traceback(lua_State* L);  // the handler itself (also under stateData(L)->traceback)
}  // namespace detail
inline void pushTraceback(lua_State* L) { lua_rawgeti(L, LUA_REGISTRYINDEX, stateData(L)->traceback); }

class LuaFunction;

class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    static LuaTable fromStack(lua_State* L, int idx);  // empty unless a table

    // t[key] (metamethods honoured, errors caught); nullopt when missing or not a T.
    template <class T>
    std::optional<T> get(std::string_view key) const {
        lua_State* L = state();
        if (!L || !pushField(L, key)) return std::nullopt;
        std::optional<T> v = readValue<T>(L, -1);
        lua_pop(L, 2);
        return v;
    }
    // Same, for a NUL-terminated key (one lookup fewer). The common case, a key present in the
    // table, stays inline so the result need not pass through memory.
    template <class T>
    [[gnu::always_inline]] std::optional<T> get(const char* key) const {
        lua_State* L = state();
        if (!L) return std::nullopt;
        lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
        lua_pushstring(L, key);
        const int type = lua_rawget(L, -2);
        if (type == LUA_TNIL && lua_getmetatable(L, -2)) [[unlikely]] return getWithMetatable<T>(L, key);
        std::optional<T> v = detail::readTyped<T>(L, -1, type);
        lua_pop(L, 2);
        return v;
    }
    template <class T>
    T get(std::string_view key, T fallback) const {
        auto v = get<T>(key);
        return v ? std::move(*v) : std::move(fallback);
    }
    template <class T>
    std::optional<T> get(lua_Integer index) const {
        lua_State* L = state();
        if (!L) return std::nullopt;
        lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
        lua_rawgeti(L, -1, index);
        std::optional<T> v = readValue<T>(L, -1);
        lua_pop(L, 2);
        return v;
    }
    // t[key] = value (raw set: no metamethods); false when not valid.
    template <class T>
    bool set(std::string_view key, T&& value) const {
        lua_State* L = state();
        if (!L) return failed("set");
        lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
        lua_pushlstring(L, key.data(), key.size());
        luabind::push(L, std::forward<T>(value));
        lua_rawset(L, -3);
        lua_pop(L, 1);
        return true;
    }
    template <class T>
    bool set(const char* key, T&& value) const {
        lua_State* L = state();
        if (!L) return failed("set");
        lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
        if (!lua_getmetatable(L, -1)) {
            luabind::push(L, std::forward<T>(value));
            lua_setfield(L, -2, key);  // without a metatable this is the raw set, one push fewer
        } else {
            lua_pop(L, 1);
            lua_pushstring(L, key);
            luabind::push(L, std::forward<T>(value));
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
        return true;
    }
    template <class T>
    bool set(lua_Integer index, T&& value) const {
        lua_State* L = state();
        if (!L) return failed("set");
        lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
        luabind::push(L, std::forward<T>(value));
        lua_rawseti(L, -2, index);
        lua_pop(L, 1);
        return true;
    }
    bool has(std::string_view key) const;  // t[key] ~= nil
    LuaFunction getFunction(std::string_view key) const;
    LuaTable getTable(std::string_view key) const;
    size_t length() const;  // raw length (#t without __len)
    // Every key/value pair (raw, iteration order), converted as std::any.
    std::vector<std::pair<std::any, std::any>> entries() const;

    // Protected t[method](t, args...). A script error is logged; a missing function gives
    // ok == false with error "no function '<name>'" and is not logged.
    template <class... A>
    LuaResult callMethod(std::string_view method, A&&... args) const;

private:
    bool pushField(lua_State* L, std::string_view key) const;  // pushes table, value; false if fails
    // get() of a key absent from a table with a metatable (the stack holds table, nil,
    // metatable): its __index may supply the value, and may run script code.
    template <class T>
    [[gnu::noinline]] std::optional<T> getWithMetatable(lua_State* L, const char* key) const {
        lua_pop(L, 3);
        if (!pushField(L, key)) return std::nullopt;
        std::optional<T> v = readValue<T>(L, -1);
        lua_pop(L, 2);
        return v;
    }
    bool failed(const char* what) const;
    friend struct Stack<LuaTable>;
};

class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;
    static LuaFunction fromStack(lua_State* L, int idx);  // empty unless a function

    // Protected call; false on a script error (logged with its traceback) or when not valid.
    template <class... A>
    bool call(A&&... args) const {
        lua_State* L = state();
        if (!L) return failed();
        const int base = lua_gettop(L);
        pushTraceback(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
        (luabind::push(L, std::forward<A>(args)), ...);
        const bool ok = detail::pcallAt(L, base + 1, static_cast<int>(sizeof...(A)), 0);
        lua_settop(L, base);
        return ok;
    }
    // Protected call with one result read as R (nullopt on error or when the result is not an R).
    template <class R, class... A>
    std::optional<R> invoke(A&&... args) const {
        lua_State* L = state();
        if (!L) {
            failed();
            return std::nullopt;
        }
        const int base = lua_gettop(L);
        pushTraceback(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
        (luabind::push(L, std::forward<A>(args)), ...);
        std::optional<R> r;
        if (detail::pcallAt(L, base + 1, static_cast<int>(sizeof...(A)), 1)) r = readValue<R>(L, -1);
        lua_settop(L, base);
        return r;
    }
    // Protected call returning every result.
    template <class... A>
    LuaResult callResults(A&&... args) const {
        LuaResult out;
        lua_State* L = state();
        if (!L) {
            out.error = "LuaEnv: call on a disposed environment";
            failed();
            return out;
        }
        const int base = lua_gettop(L);
        pushTraceback(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
        (luabind::push(L, std::forward<A>(args)), ...);
        out.ok = detail::pcallAt(L, base + 1, static_cast<int>(sizeof...(A)), LUA_MULTRET, &out.error);
        if (out.ok) collectResults(L, base + 1, out);
        lua_settop(L, base);
        return out;
    }

    // Identity of the Lua function (lua_topointer), stable while referenced.
    const void* pointer() const;
    // "source:line" where the function was defined.
    std::string where() const;
    // Marks this handle as a host-side callback: Dispose is refused while a copy lives.
    void markCallback() const;

    static void collectResults(lua_State* L, int base, LuaResult& out);

private:
    bool failed() const;
    friend struct Stack<LuaFunction>;
    friend class LuaTable;
};

template <class... A>
LuaResult LuaTable::callMethod(std::string_view method, A&&... args) const {
    LuaFunction f = getFunction(method);
    if (!f.valid()) {
        LuaResult r;
        r.error = "no function '" + std::string(method) + "'";
        return r;
    }
    return f.callResults(*this, std::forward<A>(args)...);
}

// ---- readValue --------------------------------------------------------------------------

namespace detail {
template <class T>
inline constexpr bool simpleRead = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                                   std::is_same_v<T, LuaRef> || std::is_same_v<T, LuaTable> ||
                                   std::is_same_v<T, LuaFunction> || std::is_same_v<T, std::any> ||
                                   std::is_same_v<T, engine::Value>;
bool protectedRead(lua_State* L, int idx, void (*reader)(lua_State*, int, void*), void* out);
}  // namespace detail

template <class T>
std::optional<T> readValue(lua_State* L, int idx) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!lua_isboolean(L, idx)) return std::nullopt;
        return lua_toboolean(L, idx) != 0;
    } else if constexpr (std::is_same_v<T, LuaFunction>) {
        if (!lua_isfunction(L, idx)) return std::nullopt;
        return LuaFunction::fromStack(L, idx);  // read by the host: not a callback argument
    } else if constexpr (detail::simpleRead<T>) {
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            int ok = 0;
            const lua_Integer v = lua_tointegerx(L, idx, &ok);
            if (!ok || lua_type(L, idx) != LUA_TNUMBER) return std::nullopt;
            return static_cast<T>(v);
        } else if (!Stack<T>::is(L, idx)) {
            return std::nullopt;
        }
        if constexpr (std::is_same_v<T, engine::Value>) {
            if (!Stack<T>::is(L, idx)) return std::nullopt;
        }
        return Stack<T>::check(L, idx);
    } else {
        if (!ArgOf<T>::is(L, idx)) return std::nullopt;
        idx = lua_absindex(L, idx);
        std::optional<T> out;
        detail::protectedRead(
            L, idx, [](lua_State* S, int i, void* o) { *static_cast<std::optional<T>*>(o) = Stack<T>::check(S, i); },
            &out);
        return out;
    }
}

namespace detail {
// readValue when the value's type is already known (from lua_getfield): saves a lua_type call.
template <class T>
std::optional<T> readTyped(lua_State* L, int idx, int type) {
    if constexpr ((std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>) {
        if (type != LUA_TNUMBER) return std::nullopt;
        int ok = 0;
        const lua_Integer v = lua_tointegerx(L, idx, &ok);
        if (!ok) return std::nullopt;
        return static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (type != LUA_TNUMBER) return std::nullopt;
        return static_cast<T>(lua_tonumber(L, idx));
    } else {
        return readValue<T>(L, idx);
    }
}
}  // namespace detail

}  // namespace luabind
