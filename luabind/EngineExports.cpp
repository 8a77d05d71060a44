// The engine's common types as the scripts see them: routines written as Lua functions, Log,
// and the input, bundle and asset types; the scene side is in SceneExports.cpp. Names are
// listed in docs/luabind.md.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/EventTrigger.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/DownloadCache.h"
#include "engine/io/WebRequest.h"
#include "engine/io/TextAsset.h"
#include "engine/core/RenderTexture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "luabind/LuaEnv.h"
#include "luabind/IoExports.h"
#include "luabind/LuaEnvHandle.h"

namespace luabind {

namespace {

// What a Lua routine's yield asked for: seconds (negative: the next frame), or an operation
// or routine to wait for.
struct LuaWait {
    double seconds = -1;
    std::shared_ptr<engine::AsyncOperation> operation;
    engine::RoutineHandle routine;
};

template <class Op>
bool readOperation(lua_State* L, int idx, LuaWait& out) {
    if (!isInstance(L, idx, &typeInfoOf<Op>())) return false;
    out.operation = Stack<std::shared_ptr<Op>>::check(L, idx);
    return true;
}

// The wait object a routine yielded: a number of seconds, WaitSeconds, a routine handle or an
// asynchronous operation (web request, bundle open, cache download); anything else, and
// nothing, waits one frame.
LuaWait readLuaWait(lua_State* co, int idx) {
    LuaWait w;
    if (lua_type(co, idx) == LUA_TNUMBER) w.seconds = lua_tonumber(co, idx);
    else if (isInstance(co, idx, &typeInfoOf<engine::WaitSeconds>()))
        w.seconds = checkInstance<engine::WaitSeconds>(co, idx, false)->seconds;
    else if (isInstance(co, idx, &typeInfoOf<engine::RoutineHandle>()))
        w.routine = *checkInstance<engine::RoutineHandle>(co, idx, false);
    else
        readOperation<engine::WebRequest>(co, idx, w) || readOperation<engine::AssetBundleOpenOperation>(co, idx, w) ||
            readOperation<engine::CacheDownload>(co, idx, w);
    return w;
}

// One step of a Lua function run as an engine routine: resumes its thread and gives the wait
// it asked for, or nothing when it ended.
std::optional<LuaWait> resumeLuaRoutine(EnvShared& env, const LuaRef& thread) {
    lua_State* L = env.L;
    if (!L || !thread.push(L)) return std::nullopt;
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);
    int nres = 0;
    ++env.resuming;  // the environment counts as running while a routine of it runs
    const int status = lua_resume(co, L, 0, &nres);
    --env.resuming;
    if (status == LUA_OK) return std::nullopt;
    if (status != LUA_YIELD) {
        const char* msg = lua_tostring(co, -1);
        luaL_traceback(L, co, msg ? msg : "(error object is not a string)", 0);
        engine::Log::error(std::string("LuaEnv: script error in routine: ") + lua_tostring(L, -1));
        lua_pop(L, 1);
        return std::nullopt;
    }
    LuaWait wait = nres >= 1 ? readLuaWait(co, -nres) : LuaWait{};
    lua_pop(co, nres);
    return wait;
}

// The wait a yield asked for, as one awaiter: clang 14 crashes optimising a coroutine that
// awaits the two engine awaitables in two branches.
auto waitFor(const LuaWait& w) {
    auto fill = [w](engine::RoutineState& s) {
        if (w.operation) {
            s.wait = engine::WaitKind::Operation;
            s.operation = w.operation;
        } else if (w.routine) {
            s.wait = engine::WaitKind::Routine;
            s.awaited = w.routine;
        } else if (w.seconds >= 0) {
            s.wait = engine::WaitKind::Seconds;
            s.resumeAt = engine::detail::gameTimeNow() + w.seconds;
        } else {
            s.wait = engine::WaitKind::NextFrame;
            s.waitFrame = engine::detail::frameNow();
        }
    };
    const bool over = (w.operation && w.operation->isDone()) || (w.routine && w.routine->finished());
    return engine::RoutineAwaiter<decltype(fill)>{fill, over};
}

// A Lua function run as an engine routine: each coroutine.yield() waits one frame,
// coroutine.yield(seconds) waits that much game time, coroutine.yield(request:SendWebRequest())
// until the request is done.
engine::Routine runLuaRoutine(std::shared_ptr<EnvShared> env, LuaRef thread) {
    while (std::optional<LuaWait> wait = resumeLuaRoutine(*env, thread)) {
        // Named, not a temporary: g++ 12 mishandles shared pointers held by a co_await operand.
        auto awaiter = waitFor(*wait);
        co_await awaiter;
    }
}

}  // namespace

engine::RoutineHandle StartLuaRoutine(engine::Component& c, lua_State* L) {
    if (isInstance(L, 2, &typeInfoOf<engine::Routine>())) {
        engine::Routine* r = checkInstance<engine::Routine>(L, 2, false);
        return c.startRoutine(std::move(*r));
    }
    if (lua_type(L, 2) != LUA_TFUNCTION) argError(L, 2, "function or PendingRoutine");
    lua_State* co = lua_newthread(L);
    lua_pushvalue(L, 2);
    lua_xmove(L, co, 1);
    LuaRef thread = LuaRef::fromStack(L, -1);
    lua_pop(L, 1);
    return c.startRoutine(runLuaRoutine(stateData(L)->shared, std::move(thread)));
}

namespace {

void exportLog(Exporter& ex) {
    struct LogTag {};
    ex.cls<LogTag>("Log")
        .staticFunction("info", [](std::string_view s) { engine::Log::info(s); })
        .params({"text"})
        .staticFunction("warning", [](std::string_view s) { engine::Log::warning(s); })
        .params({"text"})
        .staticFunction("error", [](std::string_view s) { engine::Log::error(s); })
        .params({"text"});
}

// Input, rendering and bundle types the host's components hand to scripts.
void exportSubjects(Exporter& ex) {
    using engine::RenderTexture;
    ex.cls<RenderTexture>("RenderTexture")
        .base<engine::Object>()
        .readonly("width", &RenderTexture::width)
        .readonly("height", &RenderTexture::height)
        .method<&RenderTexture::copyFrom>("CopyFrom")
        .params({"source"})
        .method<&RenderTexture::fill>("Fill")
        .params({"color"})
        .method("GetPixel", [](const RenderTexture& t, int x, int y) { return engine::Color(glm::vec4(t.pixel(x, y)) / 255.0f); })
        .params({"x", "y"});
    ex.cls<engine::EventData>("EventData")
        .property("type", [](const engine::EventData& d) { return static_cast<int32_t>(d.type); },
                  [](engine::EventData& d, int32_t t) { d.type = static_cast<engine::EventTriggerType>(t); })
        .field<&engine::EventData::position>("position")
        .field<&engine::EventData::delta>("delta")
        .field<&engine::EventData::target>("target")
        .field<&engine::EventData::used>("used");
    ex.cls<engine::EventTrigger>().base<engine::Component>();
    ex.cls<engine::WaitSeconds>("WaitSeconds").constructor<double>().params({"seconds"}).field<&engine::WaitSeconds::seconds>("seconds");
    ex.cls<engine::AssetBundle>()
        .base<engine::Object>()
        .method<&engine::AssetBundle::getAllAssetNames>("GetAllAssetNames")
        .method<&engine::AssetBundle::contains>("Contains")
        .params({"name"})
        .method<&engine::AssetBundle::unload>("Unload")
        .params({"unloadAllLoadedObjects"})
        .method("LoadAsset", [](engine::AssetBundle& b, const std::string& path, TypeArg type) {
            return typedAsset(type.type, [&](const engine::ClassInfo* as) { return b.loadAsset(path, as); },
                              "'" + path + "' in bundle '" + b.name() + "'");
        })
        .params({"path", "type"});
    ex.cls<engine::TextAsset>("TextAsset")
        .base<engine::Object>()
        .readonly("text", &engine::TextAsset::text)
        // Lua strings are byte strings: the same bytes, for binary content.
        .readonly("bytes", &engine::TextAsset::text)
        .readonly("length", &engine::TextAsset::size);
    // Routines the host hands to the scripts, not started yet; Component:StartRoutine takes them.
    ex.cls<engine::Routine>("PendingRoutine");
    // An environment reaches the scripts as a handle to run chunks in and clean up.
    // Scripts hold environments by a weak handle: once disposed, every use is a Lua error.
    ex.cls<LuaEnvHandle>("LuaEnv")
        .method("DoString", [](const LuaEnvHandle& h, const std::string& text, const std::string& chunk) {
            return h.get("DoString")->DoString(text, chunk).ok;
        })
        .params({"chunk", "chunkName"})
        .method("Tick", [](const LuaEnvHandle& h) { h.get("Tick")->Tick(); })
        .method("FullGc", [](const LuaEnvHandle& h) { h.get("FullGc")->FullGc(); })
        .method<&LuaEnvHandle::IsDisposed>("IsDisposed");
}

}  // namespace

void ExportEngineClasses(Exporter& ex) {
    ExportSceneClasses(ex);
    ex.cls<engine::RoutineHandle>("Routine")
        .readonly("finished", [](const engine::RoutineHandle& h) { return !h || h->finished(); });
    exportLog(ex);
    exportSubjects(ex);
    ExportRenderClasses(ex);
    ExportTextClasses(ex);
    ExportIoClasses(ex);
}

}  // namespace luabind
