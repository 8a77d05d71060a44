// A script environment: its own lua_State with the standard libraries, the `Host` export,
// built-in modules and custom loaders, protected chunk runs, periodic release of dropped
// handles, and disposal that is refused while host-side callbacks still hold Lua functions.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "luabind/Exporter.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "luabind/LuaRef.h"

namespace luabind {

class LuaEnv {
public:
    // Module name (as given to require) -> the chunk's bytes, or nothing to pass it on.
    using Loader = std::function<std::optional<std::string>(const std::string& name)>;

    LuaEnv();
    // Closes the state even if callbacks remain (their handles then fail cleanly).
    ~LuaEnv();
    LuaEnv(const LuaEnv&) = delete;
    LuaEnv& operator=(const LuaEnv&) = delete;

    // The environment owning a state (or one of its threads); nullptr when none.
    static LuaEnv* FromState(lua_State* L);
    // Environments opened from now on seed math.random with `seed` (none: Lua's own seed).
    static void SetRandomSeed(std::optional<int64_t> seed);

    lua_State* L() const { return shared_->L; }
    bool IsDisposed() const { return shared_->L == nullptr; }
    // A script call of this environment is running (on its main thread or a resumed routine):
    // closing the state now would free the frames under it.
    bool IsRunning() const;
    // Refused disposal under a running call: the state is closed by Close() once idle; until
    // then scripts see the environment as disposed.
    void CloseWhenIdle() { closing_ = true; }
    bool IsClosing() const { return closing_; }

    // Builds the declarations into this state under `Host` (repeatable: later ones add).
    // The environment keeps what the exporter stores alive for as long as it lives.
    void Install(std::shared_ptr<const Exporter> exports);

    // require looks among built-in modules first, then asks the loaders in the order added,
    // then uses Lua's own search (package.path / package.cpath).
    void AddBuiltin(const std::string& name, lua_CFunction opener);
    void AddLoader(Loader loader);

    // Runs chunk text under a chunk name (shown in errors and tracebacks as [string "name"]).
    // Errors are logged with their traceback and returned.
    LuaResult DoString(std::string_view text, std::string_view chunkName = "chunk");
    LuaResult DoString(std::string_view text, std::string_view chunkName, const LuaTable& env);

    LuaTable Global() const;                               // _G
    LuaTable GetTable(std::string_view globalName) const;  // _G[name] if a table
    LuaFunction GetFunction(std::string_view globalName) const;
    template <class T>
    std::optional<T> GetGlobal(std::string_view name) const {
        return Global().get<T>(name);
    }
    template <class T>
    bool SetGlobal(std::string_view name, T&& value) const {
        return Global().set(name, std::forward<T>(value));
    }
    LuaTable NewTable() const;

    // Periodic clean-up: releases the registry slots of handles the host dropped.
    void Tick();
    // Tick plus a full garbage collection.
    void FullGc();
    size_t PendingReleaseCount() const;

    // Closes the state. Refused (false, error logged listing each function as source:line)
    // while host-side callbacks still hold Lua functions; true when closed (or already).
    bool Dispose();
    // Closes the state even if callbacks remain (as the destructor does); never while running.
    void Close();
    // "source:line" of every live callback handle.
    std::vector<std::string> LiveCallbacks() const;

    const std::shared_ptr<EnvShared>& shared() const { return shared_; }

private:
    static int requireSearcher(lua_State* L);
    void openState();
    void closeState();

    std::shared_ptr<EnvShared> shared_;
    std::unique_ptr<StateData> data_;
    std::vector<std::pair<std::string, lua_CFunction>> builtins_;
    std::vector<Loader> loaders_;
    std::vector<std::shared_ptr<const Exporter>> exports_;
    bool closing_ = false;
    int collectorId_ = 0;  // this state's part in releasing the assets of unloaded bundles
};

// The exports every environment gets: engine common types (EngineExports.cpp) and Host.IsNull.
void ExportEngineClasses(Exporter& ex);
// The scene part of it: objects, scenes, transforms, cameras, time, physics (SceneExports.cpp).
void ExportSceneClasses(Exporter& ex);
// c:StartRoutine(fn) runs a Lua function as a routine of the component; c:StartRoutine(r)
// starts a routine a host operation returned (a "PendingRoutine"; starting the same one twice
// gives a finished handle).
engine::RoutineHandle StartLuaRoutine(engine::Component& c, lua_State* L);
// The render, particle and UI part of it (luabind/RenderExports.cpp).
void ExportRenderClasses(Exporter& ex);
void ExportTextClasses(Exporter& ex);

}  // namespace luabind
