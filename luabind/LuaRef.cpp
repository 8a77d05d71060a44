// Registry-backed handles: release queued on drop, clean failure after disposal, and the
// protected call used for every host-to-Lua call.
#include "luabind/LuaRef.h"
#include "luabind/Listener.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Log.h"
#include "luabind/Convert.h"

namespace luabind {

RefCore::~RefCore() {
    if (!env) return;
    std::lock_guard lock(env->pendingLock);
    if (callback) {
        // Swapped with the last: constant time however many callbacks are alive.
        auto& v = env->callbacks;
        if (callbackSlot < v.size() && v[callbackSlot] == this) {
            v[callbackSlot] = v.back();
            v[callbackSlot]->callbackSlot = callbackSlot;
            v.pop_back();
        }
    }
    if (ref >= 0 && env->L) env->pendingRelease.push_back(ref);
}

LuaRef LuaRef::fromStack(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return {};
    // luaL_ref pops the value it stores, so a copy is pushed and the caller's stack stays as it
    // was.
    lua_pushvalue(L, idx);
    auto core = std::make_shared<RefCore>();
    core->env = stateData(L)->shared;
    core->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return LuaRef(std::move(core));
}

namespace {
// Whether L belongs to the state the handle lives in (threads share the registry).
bool sameState(lua_State* L, lua_State* owner) {
    if (L == owner) return true;
    // A coroutine has its own lua_State pointer but the same StateData, so a handle can be pushed
    // onto any thread of its environment.
    return stateData(L) == stateData(owner);
}
}  // namespace

bool LuaRef::push(lua_State* L) const {
    if (!valid() || !sameState(L, core_->env->L)) {
        // Exactly one value is pushed on either path, so callers can count stack slots without
        // checking the result.
        lua_pushnil(L);
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    return true;
}

int LuaRef::type() const {
    lua_State* L = state();
    if (!L) return LUA_TNONE;
    const int t = lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    lua_pop(L, 1);
    return t;
}

bool operator==(const LuaRef& a, const LuaRef& b) {
    // Copies of one handle, and two empty handles, are equal even after disposal; separate handles
    // to one value stop being equal once the state is closed.
    if (a.core_ == b.core_) return true;
    lua_State* L = a.state();
    if (!L || L != b.state()) return false;
    a.push(L);
    b.push(L);
    const bool eq = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return eq;
}

// ---- protected calls ----------------------------------------------------------------------

bool protectedCall(lua_State* L, int nargs, int nresults, std::string* error, bool log) {
    // With top 5 and nargs 2 the function sits at 3. The handler is inserted there, moving the
    // function to 4 and its arguments to 5 and 6.
    const int func = lua_gettop(L) - nargs;
    lua_rawgeti(L, LUA_REGISTRYINDEX, stateData(L)->traceback);
    lua_insert(L, func);
    const int status = lua_pcall(L, nargs, nresults, func);
    if (status == LUA_OK) {
        // Results start just above the handler, so removing it leaves them where the function was.
        lua_remove(L, func);
        return true;
    }
    // The type is tested first because lua_tostring returns null for a table or nil error, which
    // std::string cannot take.
    std::string msg = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : std::string("(error object is not a string)");
    lua_pop(L, 2);  // message and handler
    if (log) engine::Log::error("LuaEnv: script error: " + msg);
    if (error) *error = std::move(msg);
    return false;
}

// Unlike protectedCall, this leaves the handler on the stack on both outcomes; the caller removes
// it.
bool protectedCallAt(lua_State* L, int handler, int nargs, int nresults, std::string* error, bool log) {
    if (lua_pcall(L, nargs, nresults, handler) == LUA_OK) return true;
    return detail::callFailed(L, error, log);
}

bool detail::callFailed(lua_State* L, std::string* error, bool log) {
    std::string msg = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : std::string("(error object is not a string)");
    lua_pop(L, 1);
    if (log) engine::Log::error("LuaEnv: script error: " + msg);
    if (error) *error = std::move(msg);
    return false;
}

namespace detail {
struct ReadCtx {
    void (*reader)(lua_State*, int, void*);
    void* out;
};
static int readTrampoline(lua_State* L) {
    auto* c = static_cast<ReadCtx*>(lua_touserdata(L, 1));
    c->reader(L, 2, c->out);
    return 0;
}
// Runs a reader that may raise a Lua error inside a pcall, turning the error into false. There is
// no handler and no log. idx must be absolute, since two values are pushed before it is used.
bool protectedRead(lua_State* L, int idx, void (*reader)(lua_State*, int, void*), void* out) {
    ReadCtx ctx{reader, out};
    lua_pushcfunction(L, readTrampoline);
    lua_pushlightuserdata(L, &ctx);
    lua_pushvalue(L, idx);
    if (lua_pcall(L, 2, 0, 0) != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}
}  // namespace detail

// ---- tables -------------------------------------------------------------------------------

LuaTable LuaTable::fromStack(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) return {};
    LuaTable t;
    t.core_ = LuaRef::fromStack(L, idx).core();
    return t;
}

bool LuaTable::failed(const char* what) const {
    engine::Log::error(std::string("LuaTable: ") + what + (core_ ? " on a disposed environment" : " on an empty handle"));
    return false;
}

// Receives the table at 1 and the key on top; lua_gettable replaces the key with the value,
// running __index if needed.
static int getTrampoline(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

// On true the stack holds table and value, which the caller pops; on false nothing is left. The
// caller must have checked that the state is open.
bool LuaTable::pushField(lua_State* L, std::string_view key) const {
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    lua_pushlstring(L, key.data(), key.size());
    // The raw lookup cannot run script code, so a present key, or a missing one without a
    // metatable, needs no protected call.
    if (lua_rawget(L, -2) != LUA_TNIL || !lua_getmetatable(L, -2)) return true;
    lua_pop(L, 2);  // absent here and the table has a metatable: __index may supply it
    // The table has a metatable: its __index may run script code, so protect it.
    lua_pushcfunction(L, getTrampoline);
    lua_pushvalue(L, -2);
    lua_pushlstring(L, key.data(), key.size());
    std::string err;
    if (!protectedCall(L, 2, 1, &err)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

bool LuaTable::has(std::string_view key) const {
    lua_State* L = state();
    if (!L || !pushField(L, key)) return false;
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 2);
    return present;
}

LuaFunction LuaTable::getFunction(std::string_view key) const {
    lua_State* L = state();
    if (!L || !pushField(L, key)) return {};
    LuaFunction f = LuaFunction::fromStack(L, -1);
    lua_pop(L, 2);
    return f;
}

LuaTable LuaTable::getTable(std::string_view key) const {
    lua_State* L = state();
    if (!L || !pushField(L, key)) return {};
    LuaTable t = LuaTable::fromStack(L, -1);
    lua_pop(L, 2);
    return t;
}

size_t LuaTable::length() const {
    lua_State* L = state();
    if (!L) return 0;
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    // For a sequence with holes this may be any border, not the count of elements.
    const size_t n = lua_rawlen(L, -1);
    lua_pop(L, 1);
    return n;
}

std::vector<std::pair<std::any, std::any>> LuaTable::entries() const {
    std::vector<std::pair<std::any, std::any>> out;
    lua_State* L = state();
    if (!L) return out;
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    // The absolute index stays right while keys and values are pushed above the table.
    const int t = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, t)) {
        out.emplace_back(toAny(L, -2), toAny(L, -1));
        // Only the value is popped, as lua_next needs the key to find the next pair. It pops the
        // last key itself, leaving just the table.
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
}

// ---- functions ----------------------------------------------------------------------------

LuaFunction LuaFunction::fromStack(lua_State* L, int idx) {
    if (!lua_isfunction(L, idx)) return {};
    LuaFunction f;
    f.core_ = LuaRef::fromStack(L, idx).core();
    return f;
}

bool LuaFunction::failed() const {
    engine::Log::error(core_ ? "LuaFunction: call on a disposed environment" : "LuaFunction: call on an empty handle");
    return false;
}

const void* LuaFunction::pointer() const {
    lua_State* L = state();
    if (!L) return nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    const void* p = lua_topointer(L, -1);
    lua_pop(L, 1);
    return p;
}

std::string LuaFunction::where() const {
    lua_State* L = state();
    if (!L) return "?";
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    lua_Debug ar;
    // The '>' option takes the function off the stack, so no pop follows. A C function reads as
    // "[C]:-1".
    if (!lua_getinfo(L, ">S", &ar)) return "?";
    return std::string(ar.short_src) + ":" + std::to_string(ar.linedefined);
}

void LuaFunction::markCallback() const {
    if (!valid() || core_->callback) return;
    std::string w = where();
    std::lock_guard lock(core_->env->pendingLock);
    core_->where = std::move(w);
    core_->callback = true;
    core_->callbackSlot = core_->env->callbacks.size();
    core_->env->callbacks.push_back(core_.get());
}

// base is the handler's index: with the handler at 4, results are read from 5 to the top. They
// stay on the stack for the caller to clear.
void LuaFunction::collectResults(lua_State* L, int base, LuaResult& out) {
    const int top = lua_gettop(L);
    for (int i = base + 1; i <= top; ++i) out.values.push_back(toAny(L, i));
}

// ---- Stack specializations ----------------------------------------------------------------

void Stack<LuaRef>::push(lua_State* L, const LuaRef& r) { r.push(L); }
LuaRef Stack<LuaRef>::check(lua_State* L, int idx) { return LuaRef::fromStack(L, idx); }

void Stack<LuaTable>::push(lua_State* L, const LuaTable& r) { r.push(L); }
LuaTable Stack<LuaTable>::check(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return {};
    if (!lua_istable(L, idx)) argError(L, idx, "table");
    return LuaTable::fromStack(L, idx);
}

void Stack<LuaFunction>::push(lua_State* L, const LuaFunction& r) { r.push(L); }
// Functions arriving as arguments are marked as callbacks and so block Dispose, while readValue
// uses fromStack directly and leaves them unmarked. Nil gives an empty, unmarked handle.
LuaFunction Stack<LuaFunction>::check(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return {};
    if (!lua_isfunction(L, idx)) argError(L, idx, "function");
    LuaFunction f = LuaFunction::fromStack(L, idx);
    f.markCallback();
    return f;
}


// ---- host callables as Lua functions -------------------------------------------------------

namespace {
struct HostFunctionBox {
    void (*destroy)(void*) = nullptr;
    void* callable = nullptr;
};
int destroyHostFunction(lua_State* L) {
    auto* b = static_cast<HostFunctionBox*>(lua_touserdata(L, 1));
    if (b && b->destroy) {
        b->destroy(b->callable);
        b->destroy = nullptr;
    }
    return 0;
}
}  // namespace

void* newHostFunctionBox(lua_State* L, size_t size, void (*destroy)(void*)) {
    constexpr size_t align = alignof(std::max_align_t);
    const size_t head = (sizeof(HostFunctionBox) + align - 1) / align * align;
    void* mem = lua_newuserdatauv(L, head + size, 0);
    auto* b = new (mem) HostFunctionBox();
    b->callable = static_cast<char*>(mem) + head;
    if (luaL_newmetatable(L, "luabind.HostFunction")) {
        lua_pushcfunction(L, destroyHostFunction);
        lua_setfield(L, -2, "__gc");
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
    }
    lua_setmetatable(L, -2);
    b->destroy = destroy;  // the caller moves the callable in at once (a move that cannot throw)
    return b->callable;
}

void* hostFunctionOf(lua_State* L) {
    return static_cast<HostFunctionBox*>(lua_touserdata(L, lua_upvalueindex(1)))->callable;
}

}  // namespace luabind
