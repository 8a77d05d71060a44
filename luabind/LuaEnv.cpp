// Script environments: state set-up, require order, protected chunks, clean-up, disposal.
#include "luabind/LuaEnv.h"

#include <exception>
#include <optional>

#include "engine/core/Log.h"
#include "engine/io/AssetBundle.h"
#include "luabind/Install.h"
#include "luabind/Vectors.h"

namespace luabind {

// Message handler of every protected call: the message plus the Lua traceback.
int detail::traceback(lua_State* L) {
    // Null for anything but a string or a number, so error({code = 1}) takes the branch below.
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        // luaL_callmeta pushes a result only when the metafield exists. A __tostring that gives
        // something other than a string is passed over, and the type name is reported instead.
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) msg = lua_tostring(L, -1);
        else msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    // Level 1 leaves this handler out of the trace, which then starts at the function that raised
    // the error.
    luaL_traceback(L, L, msg, 1);
    return 1;
}

namespace {

int isNullFn(lua_State* L) {
    lua_pushboolean(L, isNull(L, 1));
    return 1;
}

}  // namespace

// package.searchers[2]: the custom loaders in the order added. Upvalue: the environment.
int LuaEnv::requireSearcher(lua_State* L) {
    // A plain pointer is enough because the destructor closes the state before the members go
    // away, so no searcher can outlive its environment. It also means the environment has to stay
    // at one address.
    auto* env = static_cast<LuaEnv*>(lua_touserdata(L, lua_upvalueindex(1)));
    const std::string name = luaL_checkstring(L, 1);
    std::optional<std::string> bytes;
    std::string failure;
    // An empty optional means "not mine" and passes the name on; the first loader with bytes wins.
    // A loader that throws ends the search, so its message is not hidden by a later one.
    for (const Loader& loader : env->loaders_) {
        try {
            bytes = loader(name);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure.empty()) break;
        if (bytes) break;
    }
    // Raised after the loop and outside the catch block, because a Lua error is itself a C++
    // exception in this build.
    if (!failure.empty()) return luaL_error(L, "error loading module '%s': loader failed: %s", name.c_str(), failure.c_str());
    if (!bytes) {
        // A string result tells require that nothing was found here. It goes on to the next
        // searcher and adds this text to its final message if all of them fail.
        lua_pushfstring(L, "no custom loader supplied '%s'", name.c_str());
        return 1;
    }
    // The "@" makes Lua treat the name as a file name, so messages read "ui.menu:12:" and not
    // [string "ui.menu"]:12:.
    const std::string chunk = "@" + name;
    if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str()) != LUA_OK)
        return luaL_error(L, "error loading module '%s':\n\t%s", name.c_str(), lua_tostring(L, -1));
    // The compiled chunk lies below this name. require calls the chunk with the module name and
    // this second value, so "..." holds the name twice.
    lua_pushstring(L, name.c_str());
    return 2;
}

LuaEnv::LuaEnv() : shared_(std::make_shared<EnvShared>()) { openState(); }

// Goes through Close and not Dispose, because a destructor cannot refuse.
LuaEnv::~LuaEnv() { Close(); }

// Level 0 exists on the main state while a function is active there. A coroutine has a stack of
// its own that this does not see, so the resuming count is tested as well.
bool LuaEnv::IsRunning() const {
    lua_State* L = shared_->L;
    lua_Debug ar;
    return L && (shared_->resuming > 0 || lua_getstack(L, 0, &ar));
}

// The forced way out: callbacks still held are logged, not a reason to stop as in Dispose. It does
// not ask IsRunning, so it must not be called from inside a script call.
void LuaEnv::Close() {
    if (IsDisposed()) return;
    auto live = LiveCallbacks();
    if (!live.empty()) {
        std::string msg = "LuaEnv: closing with " + std::to_string(live.size()) + " callback(s) still held by the host:";
        for (auto& w : live) msg += "\n  function " + w;
        engine::Log::warning(msg);
    }
    closeState();
}

namespace {
std::optional<int64_t> fixedRandomSeed;
}  // namespace

// Read only while a state is being opened, so it affects environments created afterwards. An empty
// value gives back Lua's own seeding.
void LuaEnv::SetRandomSeed(std::optional<int64_t> seed) { fixedRandomSeed = seed; }

void LuaEnv::openState() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (fixedRandomSeed) {
        // A reproducible run: math.random draws the same numbers every time.
        lua_getglobal(L, "math");
        lua_getfield(L, -1, "randomseed");
        lua_pushinteger(L, lua_Integer(*fixedRandomSeed));
        // Asking for 0 results drops whatever randomseed returns, so only the math table is left
        // for the pop.
        lua_call(L, 1, 0);
        lua_pop(L, 1);
    }
    // The pointer goes into the state's extra space, which Lua copies into each new coroutine, so
    // the data is found from any thread of this state. It has to be in place before the set-up
    // steps below that look it up.
    data_ = std::make_unique<StateData>();
    data_->shared = shared_;
    *static_cast<StateData**>(lua_getextraspace(L)) = data_.get();
    shared_->L = L;
    shared_->env = this;

    lua_pushcfunction(L, detail::traceback);
    data_->traceback = luaL_ref(L, LUA_REGISTRYINDEX);

    // Assets the scripts let go of stay held by their boxes until the state collects them, and
    // by handles the host dropped until the next periodic clean-up: a release of unloaded
    // bundles' assets first does both.
    collectorId_ = engine::AssetBundle::addCollector([weak = std::weak_ptr<EnvShared>(shared_)] {
        // The engine holds this function, so it keeps only a weak pointer. After closeState env is
        // null and the call does nothing.
        if (auto s = weak.lock(); s && s->env) s->env->FullGc();
    });

    // Weak values let the collector take a cached object once nothing else refers to it; strong
    // ones would keep each object alive as long as the state.
    for (int* cache : {&data_->objectCache, &data_->pointerCache}) {  // weak values
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushstring(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        *cache = luaL_ref(L, LUA_REGISTRYINDEX);
    }

    // require: package.preload (built-ins) first, then our loaders, then Lua's own search.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, -1));
    // Moves entries 2..n up by one, from the top down so that none is overwritten before it is
    // copied. With Lua's usual four, 4 goes to 5, 3 to 4 and 2 to 3, which frees slot 2.
    for (lua_Integer i = n; i >= 2; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, requireSearcher, 1);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);

    createPlainMetatable(L);
    openVectors(L);
    pushNamespace(L, "");
    lua_pushstring(L, "Host.IsNull");
    lua_pushcclosure(L, isNullFn, 1);
    lua_setfield(L, -2, "IsNull");
    lua_pop(L, 1);
}

void LuaEnv::closeState() {
    lua_State* L = shared_->L;
    if (!L) return;
    // First of all, so that no asset release can start a collection on a state that is closing.
    engine::AssetBundle::removeCollector(collectorId_);
    collectorId_ = 0;
    // Finalizers run in here and may drop handles, so pendingLock is not yet held and shared_->L
    // is still set.
    lua_close(L);
    std::lock_guard lock(shared_->pendingLock);
    shared_->L = nullptr;
    shared_->env = nullptr;
    // The queued references are forgotten, not released: the registry they index went away with
    // the state.
    shared_->pendingRelease.clear();
    // Handles can outlive the state, so each flag is cleared together with its place in the set.
    for (RefCore* c : shared_->callbacks) c->callback = false;
    shared_->callbacks.clear();
}

LuaEnv* LuaEnv::FromState(lua_State* L) {
    StateData* sd = L ? stateData(L) : nullptr;
    return sd && sd->shared ? sd->shared->env : nullptr;
}

void LuaEnv::Install(std::shared_ptr<const Exporter> exports) {
    if (!exports) return;
    if (IsDisposed()) {
        engine::Log::error("LuaEnv: Install on a disposed environment");
        return;
    }
    // Kept for the life of the environment, because installExports receives only a reference.
    exports_.push_back(exports);
    installExports(L(), *exports);
}

// The opener runs at the first require of the name, not now. Adding a name again replaces its
// opener, with no effect once the module is loaded.
void LuaEnv::AddBuiltin(const std::string& name, lua_CFunction opener) {
    if (IsDisposed()) return;
    lua_State* L = this->L();
    builtins_.emplace_back(name, opener);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, opener);
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 2);
}

void LuaEnv::AddLoader(Loader loader) { loaders_.push_back(std::move(loader)); }

LuaResult LuaEnv::DoString(std::string_view text, std::string_view chunkName) {
    // An empty table handle is not valid(), so the chunk keeps the normal globals.
    return DoString(text, chunkName, LuaTable());
}

LuaResult LuaEnv::DoString(std::string_view text, std::string_view chunkName, const LuaTable& env) {
    LuaResult out;
    lua_State* L = this->L();
    if (!L) {
        out.error = "LuaEnv: DoString on a disposed environment";
        engine::Log::error(out.error);
        return out;
    }
    // Each way out goes back to this height, so a call made from inside another Lua call leaves
    // the caller's values alone.
    const int base = lua_gettop(L);
    const std::string name(chunkName);
    if (luaL_loadbuffer(L, text.data(), text.size(), name.c_str()) != LUA_OK) {
        out.error = lua_tostring(L, -1);
        engine::Log::error("LuaEnv: script error: " + out.error);
        lua_settop(L, base);
        return out;
    }
    if (env.valid()) {
        env.push(L);
        // Upvalue 1 of a freshly loaded chunk is its _ENV, so replacing it redirects the chunk's
        // global names to the given table.
        lua_setupvalue(L, -2, 1);
    }
    out.ok = protectedCall(L, 0, LUA_MULTRET, &out.error);
    // Has to run before lua_settop, which drops the results from the stack.
    if (out.ok) LuaFunction::collectResults(L, base, out);
    lua_settop(L, base);
    return out;
}

LuaTable LuaEnv::Global() const {
    lua_State* L = this->L();
    if (!L) return {};
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    LuaTable t = LuaTable::fromStack(L, -1);
    lua_pop(L, 1);
    return t;
}

LuaTable LuaEnv::GetTable(std::string_view globalName) const {
    lua_State* L = this->L();
    if (!L) return {};
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(L, globalName.data(), globalName.size());
    // A raw read runs no __index of the globals table, so no script code is started. The name is
    // one key: "a.b" does not walk into table a.
    lua_rawget(L, -2);
    LuaTable t = LuaTable::fromStack(L, -1);
    lua_pop(L, 2);
    return t;
}

LuaFunction LuaEnv::GetFunction(std::string_view globalName) const {
    lua_State* L = this->L();
    if (!L) return {};
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(L, globalName.data(), globalName.size());
    lua_rawget(L, -2);
    LuaFunction f = LuaFunction::fromStack(L, -1);
    lua_pop(L, 2);
    return f;
}

LuaTable LuaEnv::NewTable() const {
    lua_State* L = this->L();
    if (!L) return {};
    lua_newtable(L);
    LuaTable t = LuaTable::fromStack(L, -1);
    lua_pop(L, 1);
    return t;
}

void LuaEnv::Tick() {
    lua_State* L = this->L();
    if (!L) return;
    std::vector<int> refs;
    {
        std::lock_guard lock(shared_->pendingLock);
        // Handles may be dropped on other threads, so the queue is only swapped under the lock.
        // The registry is then changed here, on the thread that runs Lua, and references queued
        // meanwhile wait for the next Tick.
        refs.swap(shared_->pendingRelease);
    }
    for (int r : refs) luaL_unref(L, LUA_REGISTRYINDEX, r);
}

void LuaEnv::FullGc() {
    // Has to come first: values still referenced from the registry would survive the collection.
    Tick();
    if (lua_State* L = this->L()) lua_gc(L, LUA_GCCOLLECT);
}

size_t LuaEnv::PendingReleaseCount() const {
    std::lock_guard lock(shared_->pendingLock);
    return shared_->pendingRelease.size();
}

std::vector<std::string> LuaEnv::LiveCallbacks() const {
    std::lock_guard lock(shared_->pendingLock);
    std::vector<std::string> out;
    for (RefCore* c : shared_->callbacks) out.push_back(c->where);
    return out;
}

// A refusal returns false and leaves the environment fully usable, so the host can remove its
// listeners and try again. Disposing twice is fine and gives true.
bool LuaEnv::Dispose() {
    if (IsDisposed()) return true;
    // Closing now would free the stack that the running call still has to return to.
    if (IsRunning()) {
        engine::Log::error("LuaEnv: Dispose refused: called while a script call of this environment is running");
        return false;
    }
    auto live = LiveCallbacks();
    if (!live.empty()) {
        std::string msg = "LuaEnv: Dispose refused: " + std::to_string(live.size()) +
                          " callback(s) still held by the host; remove these listeners first:";
        for (auto& w : live) msg += "\n  function " + w;
        engine::Log::error(msg);
        return false;
    }
    closeState();
    return true;
}

}  // namespace luabind
