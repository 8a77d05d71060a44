// The engine's common types as the scripts see them: Object, SceneObject, Transform, Component
// (with routines written as Lua functions), Time, Screen and Log. Names are listed in
// docs/luabind.md.
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Component.h"
#include "engine/input/EventTrigger.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/DownloadCache.h"
#include "engine/io/WebRequest.h"
#include "engine/io/TextAsset.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderTexture.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/core/World.h"
#include "luabind/LuaEnv.h"
#include "luabind/IoExports.h"
#include "luabind/LuaEnvHandle.h"

namespace luabind {

namespace {

using engine::Component;
using engine::Object;
using engine::SceneObject;
using engine::Transform;

engine::World& world() {
    engine::World* w = engine::World::current();
    if (!w) throw std::runtime_error("no running world");
    return *w;
}

const TypeInfo* dynamicTypeOf(const Object* o) {
    if (const TypeInfo* t = typeInfoForClass(o->classInfo())) return t;
    return typeInfoForType(typeid(*o));
}

Component* findComponent(const SceneObject& o, const TypeInfo* want) {
    for (Component* c : o.components())
        if (!c->destroyed())
            if (const TypeInfo* t = dynamicTypeOf(c); t && t->isA(want)) return c;
    return nullptr;
}

std::vector<Component*> findComponents(const SceneObject& o, const TypeInfo* want) {
    std::vector<Component*> out;
    for (Component* c : o.components())
        if (!c->destroyed())
            if (const TypeInfo* t = dynamicTypeOf(c); t && t->isA(want)) out.push_back(c);
    return out;
}

Component* findInChildren(SceneObject& o, const TypeInfo* want, bool includeInactive) {
    Component* found = nullptr;
    o.visit(
        [&](SceneObject& s) {
            if (!found && (includeInactive || s.activeInHierarchy())) found = findComponent(s, want);
        },
        true);
    return found;
}

Component* addComponent(SceneObject& o, ClassArg cls) {
    const engine::ClassInfo* info = cls.type->classInfo;
    if (!info || !info->isComponent || !info->createComponent)
        throw std::runtime_error(cls.type->name + " is not a component class that can be added");
    return o.addComponent(*info);
}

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

// c:StartRoutine(fn) runs a Lua function; c:StartRoutine(r) starts a routine a host operation
// returned (a "PendingRoutine"; starting the same one twice gives a finished handle).
engine::RoutineHandle startRoutine(Component& c, lua_State* L) {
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

void exportObject(Exporter& ex) {
    ex.cls<Object>("Object")
        .property("name", [](const Object& o) { return o.name(); }, [](Object& o, std::string n) { o.setName(std::move(n)); })
        .method("GetInstanceID", [](const Object& o) { return o.instanceId(); })
        .method("Destroy", [](Object& o) { Object::destroy(&o); })
        .method("DestroyImmediate", [](Object& o) { Object::destroyImmediate(&o); })
        .staticFunction("Destroy", [](Object* o) { if (o) Object::destroy(o); })
        .staticFunction("DestroyImmediate", [](Object* o) { if (o) Object::destroyImmediate(o); });
}

void exportSceneObject(Exporter& ex) {
    ex.cls<SceneObject>("SceneObject")
        .base<Object>()
        .property("tag", [](const SceneObject& o) { return o.tag(); }, [](SceneObject& o, std::string t) { o.setTag(std::move(t)); })
        .property("layer", [](const SceneObject& o) { return o.layer(); }, [](SceneObject& o, int l) { o.setLayer(l); })
        .readonly("activeSelf", [](const SceneObject& o) { return o.activeSelf(); })
        .readonly("activeInHierarchy", [](const SceneObject& o) { return o.activeInHierarchy(); })
        .readonly("transform", [](const SceneObject& o) { return o.transform(); })
        .readonly("childCount", [](const SceneObject& o) { return static_cast<int>(o.children().size()); })
        .method("SetActive", [](SceneObject& o, bool on) { o.setActive(on); })
        .method("CompareTag", [](const SceneObject& o, std::string_view t) { return o.compareTag(t); })
        .method("AddComponent", addComponent)
        .method("GetComponent", [](const SceneObject& o, ClassArg c) { return findComponent(o, c.type); })
        .method("GetComponents", [](const SceneObject& o, ClassArg c) { return findComponents(o, c.type); })
        .method("GetComponentInChildren", [](SceneObject& o, ClassArg c) { return findInChildren(o, c.type, false); })
        .method("GetComponentInChildren",
                [](SceneObject& o, ClassArg c, bool includeInactive) { return findInChildren(o, c.type, includeInactive); })
        .method("Find", [](const SceneObject& o, std::string_view path) { return o.find(path); })
        .method("SetParent", [](SceneObject& o, SceneObject* parent) { o.setParent(parent); })
        .method("SetParent", [](SceneObject& o, SceneObject* parent, bool stays) { o.setParent(parent, stays); })
        .method("DontDestroyOnLoad", [](SceneObject& o) { o.dontDestroyOnLoad(); })
        .staticFunction("CreateObject", [](std::string name) { return world().createObject(std::move(name)); })
        .staticFunction("CreateObject", [](std::string name, SceneObject* parent) { return world().createObject(std::move(name), parent); })
        .staticFunction("Instantiate", [](const SceneObject& original) { return world().instantiate(original); })
        .staticFunction("Instantiate",
                        [](const SceneObject& original, SceneObject* parent) { return world().instantiate(original, parent); })
        .staticFunction("Find", [](std::string_view path) { return world().findObject(path); })
        .staticFunction("FindWithTag", [](std::string_view tag) { return world().findWithTag(tag); });
}

void exportComponent(Exporter& ex) {
    ex.cls<Component>("Component")
        .base<Object>()
        .readonly("sceneObject", [](const Component& c) { return c.sceneObject(); })
        .readonly("gameObject", [](const Component& c) { return c.sceneObject(); })
        .readonly("transform", [](const Component& c) { return c.transform(); })
        .property("enabled", [](const Component& c) { return c.enabled(); }, [](Component& c, bool on) { c.setEnabled(on); })
        .readonly("isActiveAndEnabled", [](const Component& c) { return c.isActiveAndEnabled(); })
        .method("GetComponent", [](const Component& c, ClassArg k) {
            return c.sceneObject() ? findComponent(*c.sceneObject(), k.type) : nullptr;
        })
        .method("StartRoutine", startRoutine)
        .method("StopRoutine", [](Component& c, const engine::RoutineHandle& h) { c.stopRoutine(h); })
        .method("StopAllRoutines", [](Component& c) { c.stopAllRoutines(); });
    ex.cls<engine::RoutineHandle>("Routine")
        .readonly("finished", [](const engine::RoutineHandle& h) { return !h || h->finished(); });
}

void exportTransform(Exporter& ex) {
    using V3 = glm::vec3;
    ex.cls<Transform>("Transform")
        .base<Component>()
        .property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
        .property("position", &Transform::position, &Transform::setPosition)
        .property("localRotation", &Transform::localRotation, &Transform::setLocalRotation)
        .property("rotation", &Transform::rotation, &Transform::setRotation)
        .property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles)
        .property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles)
        .property("localScale", &Transform::localScale, &Transform::setLocalScale)
        .readonly("lossyScale", &Transform::lossyScale)
        .readonly("right", &Transform::right)
        .readonly("up", &Transform::up)
        .readonly("forward", &Transform::forward)
        .property("parent", &Transform::parent, [](Transform& t, Transform* p) { t.setParent(p); })
        .readonly("childCount", &Transform::childCount)
        .method("SetParent", [](Transform& t, Transform* p) { t.setParent(p); })
        .method("SetParent", [](Transform& t, Transform* p, bool stays) { t.setParent(p, stays); })
        .method("GetChild", [](const Transform& t, int i) {
            if (i < 0 || i >= t.childCount()) throw std::out_of_range("child index " + std::to_string(i) + " out of range");
            return t.child(i);
        })
        .method("Find", [](const Transform& t, std::string_view path) { return t.find(path); })
        .method("TransformPoint", [](const Transform& t, V3 p) { return t.transformPoint(p); })
        .method("InverseTransformPoint", [](const Transform& t, V3 p) { return t.inverseTransformPoint(p); })
        .method("TransformDirection", [](const Transform& t, V3 d) { return t.transformDirection(d); })
        .method("InverseTransformDirection", [](const Transform& t, V3 d) { return t.inverseTransformDirection(d); });
}

void exportTimeLog(Exporter& ex) {
    struct TimeTag {};
    struct ScreenTag {};
    struct LogTag {};
    ex.cls<TimeTag>("Time")
        .staticProperty("time", [] { return world().time().time; })
        .staticProperty("deltaTime", [] { return world().time().deltaTime; })
        .staticProperty("unscaledTime", [] { return world().time().unscaledTime; })
        .staticProperty("unscaledDeltaTime", [] { return world().time().unscaledDeltaTime; })
        .staticProperty("realtimeSinceStartup", [] { return world().time().realtimeSinceStartup; })
        .staticProperty("realtime", [] { return world().time().realtimeSinceStartup; })
        .staticProperty("fixedDeltaTime", [] { return world().time().fixedDeltaTime; })
        .staticProperty("frameCount", [] { return world().time().frameCount; })
        .staticProperty("timeScale", [] { return world().time().timeScale; }, [](double s) {
            if (s < 0) throw std::invalid_argument("timeScale must not be negative");
            world().time().timeScale = s;
        });
    ex.cls<ScreenTag>("Screen")
        .staticProperty("width", [] { return world().screen().width; })
        .staticProperty("height", [] { return world().screen().height; })
        .staticProperty("dpi", [] { return world().screen().dpi; });
    ex.cls<LogTag>("Log")
        .staticFunction("info", [](std::string_view s) { engine::Log::info(s); })
        .staticFunction("warning", [](std::string_view s) { engine::Log::warning(s); })
        .staticFunction("error", [](std::string_view s) { engine::Log::error(s); });
}

// Physics, input, rendering, animation and bundle types the host's components hand to scripts.
void exportSubjects(Exporter& ex) {
    using engine::AnimationPlayer;
    using engine::RenderTexture;
    ex.cls<engine::Collider>().base<Component>().readonly("bounds", [](const engine::Collider& c) {
        auto b = c.bounds();
        return std::vector<glm::vec3>{b.min, b.max};
    });
    ex.cls<engine::BoxCollider>().base<engine::Collider>();
    ex.cls<engine::Collision>("Collision")
        .readonlyField<&engine::Collision::collider>("collider")
        .readonlyField<&engine::Collision::sceneObject>("sceneObject")
        .readonlyField<&engine::Collision::point>("point")
        .readonlyField<&engine::Collision::normal>("normal")
        .readonlyField<&engine::Collision::relativeVelocity>("relativeVelocity");
    ex.cls<RenderTexture>("RenderTexture")
        .base<Object>()
        .readonly("width", &RenderTexture::width)
        .readonly("height", &RenderTexture::height)
        .method<&RenderTexture::copyFrom>("CopyFrom")
        .method<&RenderTexture::fill>("Fill")
        .method("GetPixel", [](const RenderTexture& t, int x, int y) { return glm::vec4(t.pixel(x, y)) / 255.0f; });
    ex.cls<engine::EventData>("EventData")
        .property("type", [](const engine::EventData& d) { return static_cast<int32_t>(d.type); },
                  [](engine::EventData& d, int32_t t) { d.type = static_cast<engine::EventTriggerType>(t); })
        .field<&engine::EventData::position>("position")
        .field<&engine::EventData::delta>("delta")
        .field<&engine::EventData::target>("target")
        .field<&engine::EventData::used>("used");
    ex.cls<engine::EventTrigger>().base<Component>();
    ex.cls<engine::WaitSeconds>("WaitSeconds").constructor<double>().field<&engine::WaitSeconds::seconds>("seconds");
    ex.cls<AnimationPlayer>()
        .base<Component>()
        .method("Play", [](AnimationPlayer& p) { return p.play(); })
        .method<&AnimationPlayer::play>("Play")
        .method<&AnimationPlayer::stop>("Stop")
        .readonly("isPlaying", &AnimationPlayer::isPlaying)
        .readonly("time", &AnimationPlayer::time);
    ex.cls<engine::AssetBundle>()
        .base<Object>()
        .method<&engine::AssetBundle::getAllAssetNames>("GetAllAssetNames")
        .method<&engine::AssetBundle::contains>("Contains")
        .method<&engine::AssetBundle::unload>("Unload")
        .method("LoadAsset", [](engine::AssetBundle& b, const std::string& path, TypeArg type) {
            const engine::ClassInfo* asked = assetClassOf(type);
            return typedAsset(b.loadAsset(path, asked), type.type, [&] { return b.loadAsset(path); },
                              "'" + path + "' in bundle '" + b.name() + "'");
        });
    ex.cls<engine::TextAsset>("TextAsset")
        .base<Object>()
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
        .method("Tick", [](const LuaEnvHandle& h) { h.get("Tick")->Tick(); })
        .method("FullGc", [](const LuaEnvHandle& h) { h.get("FullGc")->FullGc(); })
        .method<&LuaEnvHandle::IsDisposed>("IsDisposed");
}

}  // namespace

void ExportEngineClasses(Exporter& ex) {
    exportObject(ex);
    exportSceneObject(ex);
    exportComponent(ex);
    exportTransform(ex);
    exportTimeLog(ex);
    exportSubjects(ex);
    ExportRenderClasses(ex);
    ExportTextClasses(ex);
    ExportIoClasses(ex);
}

}  // namespace luabind
