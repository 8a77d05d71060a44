// Type identities, argument errors and the per-state helpers shared by the binding layer.
#include "luabind/Core.h"

#include <unordered_map>

#include "engine/core/ClassRegistry.h"
#include "luabind/Bind.h"

namespace luabind {

static std::string propName(const PropAccess* p) { return p->name; }

namespace {
std::atomic<int> nextTypeId{0};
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
    if (info->bindingData) return static_cast<const TypeInfo*>(info->bindingData);
    std::lock_guard lock(classMapLock);
    auto it = classMap().find(info);
    return it == classMap().end() ? nullptr : it->second;
}

void bindClassInfo(const engine::ClassInfo* info, TypeInfo* type) {
    std::lock_guard lock(classMapLock);
    classMap()[info] = type;
    info->bindingData = type;
}

void EnvShared::queueRelease(int ref) {
    std::lock_guard lock(pendingLock);
    pendingRelease.push_back(ref);
}

std::string calledName(lua_State* L) {
    if (lua_type(L, lua_upvalueindex(1)) == LUA_TSTRING) return lua_tostring(L, lua_upvalueindex(1));
    if (lua_type(L, lua_upvalueindex(1)) == LUA_TTABLE)  // __index / __newindex running an accessor
        if (const PropAccess* p = stateData(L)->currentProp) return propName(p);
    lua_Debug ar;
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
    if (lua_rawlen(L, -1) == 0) {
        lua_pop(L, 1);
        luaL_where(L, 2);
    }
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    text += calledName(L);
    text += ": ";
    text += message;
    lua_pushlstring(L, text.data(), text.size());
    lua_error(L);
    __builtin_unreachable();
}

namespace detail {
// Called inside the handler: the Lua build is C++, so the Lua error is itself an exception and
// leaves the handler as any rethrow would (the caught exception is released then).
void raiseException(lua_State* L, const std::exception& e) { raise(L, e.what()); }
}  // namespace detail

void argError(lua_State* L, int arg, std::string_view expected) {
    std::string m = "argument " + std::to_string(arg) + ": expected " + std::string(expected) + ", got " +
                    (lua_isnone(L, arg) ? std::string("no value") : std::string(typeNameAt(L, arg)));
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
std::unordered_map<std::type_index, TypeInfo*>& cppMap() {
    static std::unordered_map<std::type_index, TypeInfo*> m;
    return m;
}
}  // namespace

const TypeInfo* typeInfoForType(const std::type_info& type) {
    std::lock_guard lock(classMapLock);
    auto it = cppMap().find(std::type_index(type));
    return it == cppMap().end() ? nullptr : it->second;
}

void bindCppType(const std::type_info& type, TypeInfo* info) {
    std::lock_guard lock(classMapLock);
    cppMap()[std::type_index(type)] = info;
}
}  // namespace luabind
