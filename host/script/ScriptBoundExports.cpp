// Declarations of the script-bound components and script waits for the `Host` export.
#include "host/script/ScriptBoundExports.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/io/AssetBundle.h"
#include "engine/physics/Collider.h"
#include "engine/io/DownloadCache.h"
#include "engine/input/EventTrigger.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderTexture.h"
#include "engine/io/WebRequest.h"
#include "host/script/CameraRenderLuaBehaviour.h"
#include "host/script/CollisionBehaviour.h"
#include "host/script/EventTriggerListener.h"
#include "host/script/LuaBindApplicationBehaviour.h"
#include "host/script/LuaBindBasicComponent.h"
#include "host/script/LuaBindEmptyComponent.h"
#include "host/script/LuaBindOtherUpdateLuaBehaviour.h"
#include "host/script/LuaBindUpdateComponent.h"
#include "host/script/LuaCoroutine.h"
#include "host/script/LuaGlobalCoroutine.h"
#include "host/script/MouseBehaviour.h"
#include "host/script/TriggerBehaviour.h"
#include "luabind/Luabind.h"

namespace {

using luabind::LuaTable;

// Registers engine types, bound components and script waits with the exporter, and holds the two
// raw Lua functions behind YieldAndCallback. Each of those checks its component, has readYield
// turn one Lua argument into a YieldInstruction, and passes that with the callback to the
// component. readYield tries the accepted kinds in turn and uses this helper for operations held
// by shared pointer. A false result means the value is another type, and out is left as it was.
template <class Op>
bool readOperation(lua_State* L, int idx, YieldInstruction& out) {
    if (!luabind::isInstance(L, idx, &luabind::typeInfoOf<Op>())) return false;
    out = YieldInstruction::forOperation(luabind::Stack<std::shared_ptr<Op>>::check(L, idx));
    return true;
}

// A wait object from a script: nil (next frame), seconds as a number or WaitSeconds, a
// running routine, a routine a host operation returned (started here on `runner` when it may
// run), an asynchronous operation, or an engine object that finishes later.
YieldInstruction readYield(lua_State* L, int idx, engine::Component& runner, bool mayRun) {
    // Covers an argument left out as well as an explicit nil.
    if (lua_isnoneornil(L, idx)) return YieldInstruction::nextFrame();
    // Compares the exact type because lua_isnumber would also accept a string such as "2".
    if (lua_type(L, idx) == LUA_TNUMBER) return YieldInstruction::forSeconds(lua_tonumber(L, idx));
    if (luabind::isInstance(L, idx, &luabind::typeInfoOf<engine::WaitSeconds>()))
        return YieldInstruction::forSeconds(luabind::checkInstance<engine::WaitSeconds>(L, idx, false)->seconds);
    // The handle stands for a routine already started, so nothing is launched here and mayRun
    // plays no part.
    if (luabind::isInstance(L, idx, &luabind::typeInfoOf<engine::RoutineHandle>()))
        return YieldInstruction::forRoutine(*luabind::checkInstance<engine::RoutineHandle>(L, idx, false));
    if (luabind::isInstance(L, idx, &luabind::typeInfoOf<engine::Routine>())) {
        // Not started when the wait is refused anyway: it would run on an inactive owner.
        if (!mayRun) return YieldInstruction::nextFrame();
        auto* pending = luabind::checkInstance<engine::Routine>(L, idx, false);
        // Moved out of the script's object into the runner; the wait is then on what startRoutine
        // returns. After this the script's object no longer holds the routine to be started again.
        return YieldInstruction::forRoutine(runner.startRoutine(std::move(*pending)));
    }
    YieldInstruction op;
    // The chain stops at the first type that matches, and only that call fills op. A new kind of
    // shared operation has to be added here before scripts can wait on it.
    if (readOperation<engine::WebRequest>(L, idx, op) || readOperation<engine::AssetBundleOpenOperation>(L, idx, op) ||
        readOperation<engine::CacheDownload>(L, idx, op) || readOperation<engine::ManualOperation>(L, idx, op) ||
        readOperation<engine::AsyncOperation>(L, idx, op))
        return op;
    // Engine objects are reached through their life record, whose object pointer is null once the
    // object is destroyed. That case gets its own error; a living object that is not an
    // AsyncOperation falls through to the argument error below.
    if (luabind::UserBox* box = luabind::toBox(L, idx); box && box->life) {
        engine::Object* o = box->life->object;
        if (!o) luabind::destroyedError(L, idx, box->type);
        if (dynamic_cast<engine::AsyncOperation*>(o)) return YieldInstruction::forObject(o);
    }
    // The function ends without a return value here, so argError has to leave by raising the Lua
    // error.
    luabind::argError(L, idx, "wait object (nil, seconds, WaitSeconds, routine or asynchronous operation)");
}

// Lua arguments: the component, the wait object, the callback. Nothing is returned to Lua; the
// outcome reaches the script through the callback's bool.
int luaCoroutineYield(lua_State* L) {
    auto* self = luabind::checkInstance<LuaCoroutine>(L, 1, false);
    // The component is both the runner for a Routine and the one whose active state decides
    // whether it may start.
    YieldInstruction wait = readYield(L, 2, *self, self->isActiveAndEnabled());
    auto callback = luabind::Stack<engine::Listener<bool>>::check(L, 3);
    self->YieldAndCallback(std::move(wait), callback);
    return 0;
}

// Same as luaCoroutineYield with an owner object added as argument 2, which moves the wait to 3
// and the callback to 4.
int luaGlobalCoroutineYield(lua_State* L) {
    auto* self = luabind::checkInstance<LuaGlobalCoroutine>(L, 1, false);
    // A destroyed owner is reported through the callback like an inactive one.
    engine::SceneObject* owner = nullptr;
    // Only a box whose object is already destroyed skips checkInstance and leaves owner null.
    // Values that are no box, boxes without a life record and living objects all go through the
    // normal check.
    if (luabind::UserBox* box = luabind::toBox(L, 2); !box || !box->life || box->life->object)
        owner = luabind::checkInstance<engine::SceneObject>(L, 2, true);
    // Both the component and the owner must be active. A Routine is still started on the
    // component, not on the owner, so the owner's state has to be tested here beforehand.
    const bool mayRun = self->isActiveAndEnabled() && owner && owner->activeInHierarchy();
    YieldInstruction wait = readYield(L, 3, *self, mayRun);
    auto callback = luabind::Stack<engine::Listener<bool>>::check(L, 4);
    // owner may be null here, and YieldAndCallback has to cope with that.
    self->YieldAndCallback(owner, std::move(wait), callback);
    return 0;
}

// Common part of a bound component's export: the shared base plus a static Bind that goes to T's
// own Bind. The class export is returned so that the caller can chain further members such as
// Start.
template <class T>
luabind::ClassExport<T> bound(luabind::Exporter& ex) {
    auto c = ex.cls<T>();
    c.template base<LuaBindComponentBase>()
        .staticFunction("Bind", [](engine::SceneObject& obj, const LuaTable& t) { return T::Bind(obj, t); });
    return c;
}

}  // namespace

void ExportScriptBound(luabind::Exporter& ex) {
    // Engine types the components hand to scripts.
    ex.cls<engine::Collider>().base<engine::Component>().readonly("bounds", [](const engine::Collider& c) {
        // Scripts get two corners, the minimum first and the maximum second, so no box type has to
        // be exported.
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
    // GetPixel divides the stored channels by 255, so 255 reads as 1.0 and 51 as 0.2. CopyFrom
    // writes into the texture it is called on and takes its argument as the source.
    ex.cls<engine::RenderTexture>("RenderTexture")
        .base<engine::Object>()
        .readonly("width", [](const engine::RenderTexture& t) { return t.width(); })
        .readonly("height", [](const engine::RenderTexture& t) { return t.height(); })
        .method("CopyFrom", [](engine::RenderTexture& t, engine::RenderTexture& from) { t.copyFrom(from); })
        .method("Fill", [](engine::RenderTexture& t, const glm::vec4& c) { t.fill(c); })
        .method("GetPixel", [](const engine::RenderTexture& t, int x, int y) { return glm::vec4(t.pixel(x, y)) / 255.0f; });
    // type crosses to Lua as a plain integer and is cast back to the enum on writing, so script
    // constants must match the enum's numeric values.
    ex.cls<engine::EventData>("EventData")
        .property("type", [](const engine::EventData& d) { return static_cast<int32_t>(d.type); },
                  [](engine::EventData& d, int32_t t) { d.type = static_cast<engine::EventTriggerType>(t); })
        .field<&engine::EventData::position>("position")
        .field<&engine::EventData::delta>("delta")
        .field<&engine::EventData::target>("target")
        .field<&engine::EventData::used>("used");
    ex.cls<engine::EventTrigger>().base<engine::Component>();
    // readYield reads seconds at the moment of the yield, so a script may change the value and use
    // the same object for its next wait.
    ex.cls<engine::WaitSeconds>("WaitSeconds").constructor<double>().field<&engine::WaitSeconds::seconds>("seconds");
    // The two Play entries share one name and differ in arguments: without a name the player's own
    // default play() runs.
    ex.cls<engine::AnimationPlayer>()
        .base<engine::Component>()
        .method("Play", [](engine::AnimationPlayer& p) { return p.play(); })
        .method("Play", [](engine::AnimationPlayer& p, const std::string& name) { return p.play(name); })
        .method("Stop", [](engine::AnimationPlayer& c) { c.stop(); })
        .readonly("isPlaying", [](const engine::AnimationPlayer& p) { return p.isPlaying(); })
        .readonly("time", [](const engine::AnimationPlayer& p) { return p.time(); });

    // The bound components.
    ex.cls<LuaBindComponentBase>()
        .base<engine::Component>()
        .field<&LuaBindComponentBase::mLuaTable>("mLuaTable")
        .staticFunction("UnBind", [](engine::SceneObject* obj, const LuaTable& t) { LuaBindComponentBase::UnBind(obj, t); })
        .staticFunction("UnBindAll", [](engine::SceneObject* obj) { LuaBindComponentBase::UnBindAll(obj); });
    // Start is exported on each type because bound() adds only Bind and the base; the call goes to
    // that type's own Start.
    bound<LuaBindBasicComponent>(ex).method("Start", [](LuaBindBasicComponent& c) { c.Start(); });
    bound<LuaBindUpdateComponent>(ex).method("Start", [](LuaBindUpdateComponent& c) { c.Start(); });
    bound<LuaBindOtherUpdateLuaBehaviour>(ex).method("Start", [](LuaBindOtherUpdateLuaBehaviour& c) { c.Start(); });
    bound<LuaBindApplicationBehaviour>(ex).method("Start", [](LuaBindApplicationBehaviour& c) { c.Start(); });
    // No Start is exported for this one; scripts get Bind and what the base offers.
    bound<LuaBindEmptyComponent>(ex);
    // For MouseBehaviour, calling Start reads its seven handler keys again, which a script needs
    // after replacing handlers in the bound table.
    bound<GameLua::MouseBehaviour>(ex).method("Start", [](GameLua::MouseBehaviour& c) { c.Start(); });
    bound<GameLua::TriggerBehaviour>(ex).method("Start", [](GameLua::TriggerBehaviour& c) { c.Start(); });
    bound<GameLua::CollisionBehaviour>(ex).method("Start", [](GameLua::CollisionBehaviour& c) { c.Start(); });
    // Does not go through bound(), so it has no Bind or mLuaTable; a script attaches its function
    // by assigning renderImageAction.
    ex.cls<GameLua::CameraRenderLuaBehaviour>()
        .base<engine::Component>()
        .property("renderImageAction",
                  [](const GameLua::CameraRenderLuaBehaviour& c) { return c.GetRenderImageAction(); },
                  [](GameLua::CameraRenderLuaBehaviour& c, const luabind::LuaFunction& f) { c.SetRenderImageAction(f); });
    ex.cls<EventTriggerListener>()
        .base<engine::EventTrigger>()
        .staticFunction("Get", [](engine::SceneObject& go) { return EventTriggerListener::Get(go); })
        .method<&EventTriggerListener::AddListener>("AddListener")
        .method<&EventTriggerListener::RemoveListener>("RemoveListener")
        .method("RemoveAllListener", [](EventTriggerListener& c) { c.RemoveAllListener(); })
        .method<&EventTriggerListener::TestAllEvent>("TestAllEvent");

    // Script waits.
    ex.cls<LuaCoroutine>().base<engine::Component>().rawMethod("YieldAndCallback", &luaCoroutineYield);
    // Raw like the one above, because the wait argument may be any of several Lua types and
    // readYield has to inspect the stack itself.
    ex.cls<LuaGlobalCoroutine>().base<engine::Component>().rawMethod("YieldAndCallback", &luaGlobalCoroutineYield);
}
