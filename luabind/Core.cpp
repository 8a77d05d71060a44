// Type identities, argument errors and the per-state helpers shared by the binding layer.
#include "luabind/Core.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/core/ClassRegistry.h"
#include "luabind/Bind.h"

namespace luabind {

// Maps engine classes and C++ types to their process-wide TypeInfo, resolves class tables under
// the Lua global Host, and words the errors that scripts see. Argument failures run from argError
// through callFormHint, which detects a mixed-up '.' and ':', to raise, which adds the script
// position and the name from calledName. For this, a bound function carries its name as upvalue 1,
// "Class:Method" for instance methods and "Class.function" for static ones; property accessors are
// named through StateData::currentProp instead. Both type maps are guarded by one lock.
static std::string propName(const PropAccess* p) { return p->name; }

namespace {
// Atomic because typeInfoOf of different types may be initialised on different threads at once.
// Ids start at 0 and index the per-state lists in StateData.
std::atomic<int> nextTypeId{0};
// Also guards cppMap near the end.
std::mutex classMapLock;
std::unordered_map<const engine::ClassInfo*, TypeInfo*>& classMap() {
    static std::unordered_map<const engine::ClassInfo*, TypeInfo*> m;
    return m;
}
}  // namespace

TypeInfo& newTypeInfo(const char* signature) {
    auto* t = new TypeInfo();  // lives for the process, like the type it names
    t->id = nextTypeId++;
    t->signature = signature;
    return *t;
}

const TypeInfo* typeInfoForClass(const engine::ClassInfo* info) {
    if (!info) return nullptr;
    // The pointer that bindClassInfo stored on the class answers without taking the lock. Base
    // classes are not searched: a class that was not bound itself gives nullptr.
    if (info->bindingData) return static_cast<const TypeInfo*>(info->bindingData);
    std::lock_guard lock(classMapLock);
    auto it = classMap().find(info);
    return it == classMap().end() ? nullptr : it->second;
}

void bindClassInfo(const engine::ClassInfo* info, TypeInfo* type) {
    std::lock_guard lock(classMapLock);
    // Binding a class again replaces its type in both places. The TypeInfo must stay alive from
    // here on, which holds for those made by newTypeInfo.
    classMap()[info] = type;
    info->bindingData = type;
}

void EnvShared::queueRelease(int ref) {
    // Only notes the reference and does not touch the Lua state, so a host thread may drop a
    // handle while the state is running elsewhere.
    std::lock_guard lock(pendingLock);
    pendingRelease.push_back(ref);
}

std::string calledName(lua_State* L) {
    // An index past the function's upvalues reads as LUA_TNONE, so a function without any falls
    // through to the debug lookup.
    if (lua_type(L, lua_upvalueindex(1)) == LUA_TSTRING) return lua_tostring(L, lua_upvalueindex(1));
    if (lua_type(L, lua_upvalueindex(1)) == LUA_TTABLE)  // __index / __newindex running an accessor
        if (const PropAccess* p = stateData(L)->currentProp) return propName(p);
    lua_Debug ar;
    // Level 0 is the running C function. Lua has no name for it when it was not called from Lua
    // code, hence the final "?".
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name) return ar.name;
    return "?";
}

const char* typeNameAt(lua_State* L, int idx) {
    if (UserBox* b = toBox(L, idx)) return b->type ? b->type->name.c_str() : "userdata";
    return luaL_typename(L, idx);
}

void raise(lua_State* L, std::string_view message) {
    // Position of the calling script line, when there is one.
    luaL_where(L, 1);
    // luaL_where pushes an empty string when that level is no Lua code, for example when the
    // binding was called through pcall, so one level further up is tried.
    if (lua_rawlen(L, -1) == 0) {
        lua_pop(L, 1);
        luaL_where(L, 2);
    }
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    // The finished text reads like "script.lua:12: Sprite.load: argument 1: expected string, got
    // nil".
    text += calledName(L);
    text += ": ";
    text += message;
    lua_pushlstring(L, text.data(), text.size());
    // Lua errors are C++ exceptions in this build, so the local string is destroyed on the way
    // out.
    lua_error(L);
    __builtin_unreachable();
}

namespace detail {
// Called inside the handler: the Lua build is C++, so the Lua error is itself an exception and
// leaves the handler as any rethrow would (the caught exception is released then).
void raiseException(lua_State* L, const std::exception& e) { raise(L, e.what()); }
}  // namespace detail

namespace {

// The class table Host.<full> (pushed) or nothing pushed and false.
bool pushClassTable(lua_State* L, std::string_view full) {
    if (lua_getglobal(L, "Host") != LUA_TTABLE) {
        lua_pop(L, 1);
        return false;
    }
    // Walks one name at a time: "TextBeat.RichTextBeat" looks up TextBeat in Host, then
    // RichTextBeat in that. An empty name leaves Host itself on the stack.
    while (!full.empty()) {
        const size_t dot = full.find('.');
        const std::string part(full.substr(0, dot));
        full = dot == std::string_view::npos ? std::string_view() : full.substr(dot + 1);
        lua_pushlstring(L, part.data(), part.size());
        // The raw lookup keeps a wrong name from running the __index handler of a class table. On
        // failure both the value found and its parent are popped.
        if (lua_rawget(L, -2) != LUA_TTABLE) {
            lua_pop(L, 2);
            return false;
        }
        // Drops the parent, so one table remains however deep the name goes.
        lua_remove(L, -2);
    }
    return true;
}

// Whether the class table on top has a static property `name` (read without running it).
bool hasStaticProperty(lua_State* L, const char* name) {
    bool found = false;
    if (lua_getmetatable(L, -1)) {
        // Relies on the __index function keeping its accessor table as upvalue 1. Finding the name
        // there shows that the property exists without calling its getter.
        if (lua_getfield(L, -1, "__index") == LUA_TFUNCTION && lua_getupvalue(L, -1, 1)) {
            if (lua_istable(L, -1)) {
                found = lua_getfield(L, -1, name) != LUA_TNIL;
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        // Removes the __index value and the metatable, leaving the class table on top again.
        lua_pop(L, 2);
    }
    return found;
}

}  // namespace

const TypeInfo* classNamed(lua_State* L, std::string_view name) {
    // The prefix is optional, so "Host.Sprite" and "Sprite" find the same class. A bare "Host." is
    // refused on the next line, since it would resolve to Host itself.
    if (name.starts_with("Host.")) name.remove_prefix(5);
    if (name.empty() || !pushClassTable(L, name)) return nullptr;
    const TypeInfo* t = classOf(L, -1);
    lua_pop(L, 1);
    return t;
}

const engine::ClassInfo* assetClassOf(const TypeArg& type) {
    // No type and the root engine::Object both mean that any asset will do, which nullptr stands
    // for.
    if (!type.type || type.type == &typeInfoOf<engine::Object>()) return nullptr;
    if (!type.type->classInfo) throw std::runtime_error(type.type->name + " is not an asset type");
    return type.type->classInfo;
}

std::shared_ptr<engine::Object> typedAsset(std::shared_ptr<engine::Object> typed, const TypeInfo* asked,
                                           const std::function<std::shared_ptr<engine::Object>()>& loadAny,
                                           const std::string& where) {
    if (typed || !asked || asked == &typeInfoOf<engine::Object>()) return typed;
    // Runs only after a load for a specific type came back empty, to tell a missing asset
    // (nullptr) from one of another type (an exception naming both types).
    std::shared_ptr<engine::Object> found = loadAny();
    if (!found) return nullptr;
    const TypeInfo* foundType = typeInfoForClass(found->classInfo());
    const std::string foundName = foundType ? foundType->name : found->classInfo() ? found->classInfo()->name : "Object";
    throw std::runtime_error("asked for " + asked->name + ", found " + foundName + " at " + where);
}

std::string callFormHint(lua_State* L, int arg) {
    if (lua_type(L, lua_upvalueindex(1)) != LUA_TSTRING) return {};  // accessors have no call form
    const std::string name = lua_tostring(L, lua_upvalueindex(1));
    if (const size_t colon = name.rfind(':'); colon != std::string::npos) {
        // An instance method reached with '.': self is missing, or is the class table itself.
        if (arg != 1 || (toBox(L, 1) && !classOf(L, 1))) return {};
        const std::string cls = name.substr(0, colon), method = name.substr(colon + 1);
        std::string self = "obj";
        if (pushClassTable(L, cls)) {
            // A class with a static Instance property gets a hint that can be used as it stands,
            // such as Audio.Instance:play(...), in place of the generic obj:play(...).
            if (hasStaticProperty(L, "Instance")) self = cls + ".Instance";
            lua_pop(L, 1);
        }
        return cls + "." + method + " is an instance method: call it as " + self + ":" + method + "(...)";
    }
    // A static function reached with ':': its first argument is its own class table.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || !lua_istable(L, 1)) return {};
    const TypeInfo* t = classOf(L, 1);
    // Sprite:load(x) passes the Sprite table as argument 1, so the class before the last dot must
    // match it. The table of a different class may be a genuine argument and gives no hint.
    if (!t || t->name != std::string_view(name).substr(0, dot)) return {};
    return name + " is a static function: call it as " + name + "(...)";
}

void checkStaticCallForm(lua_State* L) {
    const std::string hint = callFormHint(L, 1);
    if (!hint.empty()) raise(L, hint);
}

bool selfIsMissing(lua_State* L) { return lua_isnoneornil(L, 1) || classOf(L, 1); }

void argError(lua_State* L, int arg, std::string_view expected) {
    const std::string hint = callFormHint(L, arg);
    // When self is plainly missing, or a class table stands in its place, the hint replaces the
    // type mismatch, which would mislead. In other cases it is added in brackets below:
    // Sprite.play(5) still reports the number it got.
    if (!hint.empty() && selfIsMissing(L)) raise(L, hint);
    std::string m = "argument " + std::to_string(arg) + ": expected " + std::string(expected) + ", got " +
                    (lua_isnone(L, arg) ? std::string("no value") : std::string(typeNameAt(L, arg)));
    if (!hint.empty()) m += " (" + hint + ")";
    raise(L, m);
}

void destroyedError(lua_State* L, int arg, const TypeInfo* type) {
    std::string m = "attempt to use a destroyed " + (type ? type->name : std::string("object")) + " (argument " +
                    std::to_string(arg) + ")";
    raise(L, m);
}

}  // namespace luabind

namespace luabind {
namespace {
// Keyed by C++ type, beside classMap, which is keyed by the engine's class description.
std::unordered_map<std::type_index, TypeInfo*>& cppMap() {
    static std::unordered_map<std::type_index, TypeInfo*> m;
    return m;
}
}  // namespace

const TypeInfo* typeInfoForType(const std::type_info& type) {
    std::lock_guard lock(classMapLock);
    // Matches the exact type only, so an unbound derived type gives nullptr even when its base is
    // bound.
    auto it = cppMap().find(std::type_index(type));
    return it == cppMap().end() ? nullptr : it->second;
}

void bindCppType(const std::type_info& type, TypeInfo* info) {
    std::lock_guard lock(classMapLock);
    // Binding a type again replaces the earlier entry.
    cppMap()[std::type_index(type)] = info;
}
}  // namespace luabind
