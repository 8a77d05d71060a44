// Shared internals of the binding layer: per-state data, type identities of exported C++
// types, the userdata box every exported value lives in, and argument errors.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "luabind/Lua.h"

namespace engine {
class ClassInfo;
}

namespace luabind {

class LuaEnv;
struct RefCore;

// Outlives its environment so that handles can tell it was disposed.
struct EnvShared {
    lua_State* L = nullptr;  // null once the environment is disposed
    LuaEnv* env = nullptr;
    int resuming = 0;  // routines of this state being resumed now
    std::mutex pendingLock;
    std::vector<int> pendingRelease;        // registry refs dropped by the host
    std::vector<RefCore*> callbacks;        // live handles made from Lua callback arguments
    void queueRelease(int ref);
};

// Identity of an exported C++ type; one per type per process.
struct TypeInfo {
    int id = -1;                           // index into each state's metatable list
    std::string name;                      // Lua-facing full name, e.g. "TextBeat.RichTextBeat"
    const TypeInfo* base = nullptr;
    void* (*upcast)(void*) = nullptr;      // this type's pointer -> base's pointer (non-objects)
    bool isObject = false;                 // derives from engine::Object (boxes hold a Ref)
    const engine::ClassInfo* classInfo = nullptr;
    const std::type_info* cppType = nullptr;
    bool exported = false;
    const char* signature = nullptr;       // the compiler's name of typeInfoOf<T>, for error texts

    bool isA(const TypeInfo* other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == other) return true;
        return false;
    }
};

TypeInfo& newTypeInfo(const char* signature = nullptr);  // assigns the next id
template <class T>
[[gnu::always_inline]] inline TypeInfo& typeInfoOf() {
    static TypeInfo& info = newTypeInfo(__PRETTY_FUNCTION__);
    return info;
}
// The exported type for a registered engine class, or nullptr.
const TypeInfo* typeInfoForClass(const engine::ClassInfo* info);
void bindClassInfo(const engine::ClassInfo* info, TypeInfo* type);
// The exported type for a C++ dynamic type (typeid of the most derived object), or nullptr.
const TypeInfo* typeInfoForType(const std::type_info& type);
void bindCppType(const std::type_info& type, TypeInfo* info);

struct PropAccess;
struct ClassDecl;

// Every exported value on the Lua side is a full userdata starting with this box.
struct UserBox {
    static constexpr uint32_t kMagic = 0x4c42u;
    uint32_t magic = kMagic;
    bool owned = false;                        // value stored after the box, destroyed by __gc
    void* ptr = nullptr;                       // non-objects: pointer of `type`
    const TypeInfo* type = nullptr;
    std::shared_ptr<engine::ObjectLife> life;  // objects: reads null once destroyed
    void (*destroy)(void*) = nullptr;          // owned values
    std::shared_ptr<void> shared;              // boxes made from a std::shared_ptr: keeps it alive
};

// Per-state data, reachable through lua_getextraspace.
struct StateData {
    std::shared_ptr<EnvShared> shared;
    std::vector<int> metatables;  // registry ref per TypeInfo id (LUA_NOREF when not exported)
    int objectCache = LUA_NOREF;   // weak-valued table: ObjectLife* -> the object's userdata
    int pointerCache = LUA_NOREF;  // weak-valued table: pointer -> its non-owning box
    int traceback = LUA_NOREF;
    int vecMeta[4] = {LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF};  // vec2, vec3, vec4, quat
    int colorMeta = LUA_NOREF;    // Host.Color
    int rectMeta = LUA_NOREF;     // Host.Rect
    int nullSentinel = LUA_NOREF;
    int plainMeta = LUA_NOREF;    // __gc/__tostring only, for boxes of types not exported here
    const PropAccess* currentProp = nullptr;  // accessor run by __index/__newindex, for errors
    std::vector<std::vector<const ClassDecl*>> decls;  // per TypeInfo id, every installed declaration
    std::vector<std::unique_ptr<PropAccess>> ownedProps;  // accessors made for registry fields
    std::vector<std::unique_ptr<std::vector<bool (*)(lua_State*)>>> overloadSets;
};

inline StateData* stateData(lua_State* L) { return *static_cast<StateData**>(lua_getextraspace(L)); }

// The userdata box at idx, or nullptr for any other value.
inline UserBox* toBox(lua_State* L, int idx) {
    // Two calls on the hot path: lua_touserdata is null for everything but userdata, and
    // lua_rawlen is 0 for light userdata (whose pointer must not be read).
    auto* b = static_cast<UserBox*>(lua_touserdata(L, idx));
    if (!b || lua_rawlen(L, idx) < sizeof(UserBox)) return nullptr;
    return b->magic == UserBox::kMagic ? b : nullptr;
}

// Lua errors naming the called function (its upvalue 1) and the argument.
[[noreturn]] void argError(lua_State* L, int arg, std::string_view expected);
[[noreturn]] void destroyedError(lua_State* L, int arg, const TypeInfo* type);
[[noreturn]] void raise(lua_State* L, std::string_view message);
// A hint on the call form, which names the function itself: raised without the name before it.
[[noreturn]] void raiseHint(lua_State* L, std::string_view hint);
std::string calledName(lua_State* L);
// When the running function was reached with the wrong one of '.' and ':' (an instance method
// without self at `arg` 1, a static given its class table first), the text saying which form
// to use; empty otherwise. checkStaticCallForm raises it for a static given extra arguments.
std::string callFormHint(lua_State* L, int arg);
std::string instanceCallHint(lua_State* L, const std::string& qualified);  // for "Class:Method"
[[gnu::cold, gnu::noinline]] void checkStaticCallForm(lua_State* L);
// Whether the running function was called as obj:Name(...), which Lua's messages number from
// the argument after self; argLabel gives "argument N" (or "self") by that rule.
bool calledAsMethod(lua_State* L);
std::string argLabel(lua_State* L, int arg);
// What a script gave at idx, for errors: its type, and short strings and numbers themselves.
std::string givenAt(lua_State* L, int idx);
// Whether argument 1 shows self was left out: no value, nil, or a class table.
bool selfIsMissing(lua_State* L);
const TypeInfo* classOf(lua_State* L, int idx);  // "Class:Method" of the running C function
const char* typeNameAt(lua_State* L, int idx);

}  // namespace luabind
