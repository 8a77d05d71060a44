// Engine objects, exported pointers, owned copies and vectors on the Lua stack.
#include "luabind/Stack.h"

#include <mutex>
#include <new>
#include <typeindex>
#include <unordered_map>
#include <string_view>

#include "engine/core/ClassRegistry.h"

namespace luabind {

namespace {

// A class's Lua-facing name, or its C++ name when it is not exported, for error texts.
std::string labelOf(const TypeInfo* t) {
    if (!t->name.empty()) return t->name;
    // "… typeInfoOf() [with T = ns::Hidden]"
    std::string_view sig = t->signature ? t->signature : "";
    // For a signature ending in "[with T = ns::Hidden]" this skips past "T = " and cuts at the
    // first ";" or "]", giving "ns::Hidden (not exported)". With neither character present, substr
    // keeps the whole rest.
    const size_t at = sig.find("T = ");
    if (at == std::string_view::npos) return "an unexported class";
    sig.remove_prefix(at + 4);
    sig = sig.substr(0, sig.find_first_of("];"));
    return std::string(sig) + " (not exported)";
}

// Walks from the type towards its root and takes the first metatable registered in this state, so
// a class that is not exported behaves as its nearest exported base. The id is checked against the
// size first because the list may be shorter than the ids in use.
int metatableRef(StateData* sd, const TypeInfo* t) {
    for (; t; t = t->base)
        if (t->id < static_cast<int>(sd->metatables.size()) && sd->metatables[t->id] != LUA_NOREF)
            return sd->metatables[t->id];
    return LUA_NOREF;
}

// The same walk as metatableRef, but it yields the type itself. A null type gives null, so the
// result of dynamicType can be passed in unchecked.
const TypeInfo* exportedIn(StateData* sd, const TypeInfo* t) {
    for (; t; t = t->base)
        if (t->id < static_cast<int>(sd->metatables.size()) && sd->metatables[t->id] != LUA_NOREF) return t;
    return nullptr;
}

// The most derived exported type of an object.
const TypeInfo* dynamicType(const engine::Object* o) {
    // The engine's class record decides first and C++ RTTI is the fallback. Both can come up
    // empty, so callers test for null.
    if (const TypeInfo* t = typeInfoForClass(o->classInfo())) return t;
    return typeInfoForType(typeid(*o));
}

// Expects the userdata on top of the stack and leaves it there.
void setMetatable(lua_State* L, StateData* sd, const TypeInfo* t) {
    int ref = metatableRef(sd, t);
    if (ref == LUA_NOREF) ref = sd->plainMeta;  // not exported here: still collected properly
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_setmetatable(L, -2);
}

// Looks the pointer up in the weak cache; leaves the cached box on the stack when it fits.
bool fromCache(lua_State* L, StateData* sd, const void* key, const TypeInfo* ptrType) {
    // On a hit only the box is left on the stack; on a miss the cache table stays on top, and
    // pushPointer stores its new box into it.
    lua_rawgeti(L, LUA_REGISTRYINDEX, sd->pointerCache);
    if (lua_rawgetp(L, -1, key) == LUA_TUSERDATA) {
        auto* b = static_cast<UserBox*>(lua_touserdata(L, -1));
        // An address alone does not identify a value: a struct and its first member share one.
        // Comparing the type keeps a box for the struct from being returned for the member.
        if (!b->life && !b->owned && b->type == ptrType && b->ptr == key) {
            lua_remove(L, -2);
            return true;
        }
    }
    lua_pop(L, 1);  // leaves the cache table
    return false;
}

}  // namespace

// The object cache is keyed by the life block, not the object's address: every box holds its
// life block, so while a cached box exists no other object can have that key, and a hit needs
// no check. (Lua clears weak values before running the finalizer that drops the block.)
void pushObjectResult(lua_State* L, const engine::Object* object, const TypeInfo* staticType) {
    if (object && !object->destroyed()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, stateData(L)->objectCache);
        if (lua_rawgetp(L, -1, object->life().get()) == LUA_TUSERDATA) {
            lua_replace(L, -2);  // over the cache table: the result alone
            return;
        }
        // Drops the missed value and the cache table, since pushObject does its own lookup from a
        // clean stack.
        lua_pop(L, 2);
    }
    pushObject(L, object, staticType);
}

void pushObjectCallResult(lua_State* L, const engine::Object* object, const TypeInfo* staticType) {
    if (object && !object->destroyed()) {
        // The upvalue is reached through a pseudo-index, so no cache table lands on the stack: a
        // hit is already the sole result, and a miss leaves one value to pop.
        if (lua_rawgetp(L, lua_upvalueindex(3), object->life().get()) == LUA_TUSERDATA) return;
        lua_pop(L, 1);
    }
    pushObject(L, object, staticType);
}

void pushObject(lua_State* L, const engine::Object* object, const TypeInfo* staticType) {
    if (!object || object->destroyed()) {
        lua_pushnil(L);
        return;
    }
    StateData* sd = stateData(L);
    const void* key = object->life().get();
    lua_rawgeti(L, LUA_REGISTRYINDEX, sd->objectCache);
    if (lua_rawgetp(L, -1, key) == LUA_TUSERDATA) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    // The object's own class is preferred over the declared one, so a function declared to return
    // a base still yields the derived class. If neither has an exported ancestor, engine::Object
    // is tried, and at last the static type is kept as a label while setMetatable falls back to
    // plainMeta.
    const TypeInfo* type = exportedIn(sd, dynamicType(object));
    if (!type) type = exportedIn(sd, staticType);
    if (!type) type = exportedIn(sd, &typeInfoOf<engine::Object>());
    if (!type) type = staticType;
    auto* b = new (lua_newuserdatauv(L, sizeof(UserBox), 0)) UserBox();
    b->type = type;
    // The box refers to the life block, not the object's address, which is how checkObject can
    // later find a null object and report it as destroyed.
    b->life = object->life();
    setMetatable(L, sd, type);
    // The stack is now cache, box, box: the copy goes into the cache at -3, then removing the
    // cache leaves the box alone as the result.
    lua_pushvalue(L, -1);
    lua_rawsetp(L, -3, key);
    lua_remove(L, -2);
}

engine::Object* checkObject(lua_State* L, int idx, const TypeInfo* want, bool nilOk) {
    UserBox* b = toBox(L, idx);
    if (!b) {
        if (nilOk && lua_isnoneornil(L, idx)) return nullptr;
        argError(L, idx, labelOf(want));
    }
    if (!b->type || !b->type->isObject) argError(L, idx, labelOf(want));
    engine::Object* o = b->life ? b->life->object : nullptr;
    if (!o) destroyedError(L, idx, b->type);
    if (b->type == want || b->type->isA(want)) return o;
    // The box may carry only a base type, chosen by pushObject when the real class had no
    // metatable in this state. Asking the live object again lets it pass as its real class.
    if (const TypeInfo* dyn = dynamicType(o); dyn && dyn->isA(want)) return o;
    argError(L, idx, labelOf(want));
}

void pushPointer(lua_State* L, void* ptr, const TypeInfo* type) {
    if (!ptr) {
        lua_pushnil(L);
        return;
    }
    StateData* sd = stateData(L);
    // After a miss the cache table is still on the stack. If the miss came from a differing type,
    // the new box takes over the slot for this address.
    if (fromCache(L, sd, ptr, type)) return;
    auto* b = new (lua_newuserdatauv(L, sizeof(UserBox), 0)) UserBox();
    b->type = type;
    b->ptr = ptr;
    setMetatable(L, sd, type);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, -3, ptr);
    lua_remove(L, -2);
}

void keepOwnerAlive(lua_State* L, int handle, int owner) {
    // Both indices are made absolute before anything is pushed, as relative ones would then point
    // at other values.
    handle = lua_absindex(L, handle);
    owner = lua_absindex(L, owner);
    // One table with weak keys per state: each handle maps to its owner, which stays reachable
    // through it until the handle goes.
    static const char kOwners = 0;
    // The address of the static serves as a registry key that no other code can hit by accident.
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kOwners) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kOwners);
    }
    lua_pushvalue(L, handle);
    lua_pushvalue(L, owner);
    // A handle has one owner at a time: a second call for the same handle replaces the first
    // owner. Weak keys make this an ephemeron table, so an owner that itself refers to the handle
    // does not keep the pair alive.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void* newOwnedBox(lua_State* L, size_t size, const TypeInfo* type, void (*destroy)(void*)) {
    constexpr size_t align = alignof(std::max_align_t);
    // Rounds the header up to the strictest standard alignment so that the value behind it is
    // aligned. With a header of 72 bytes and an alignment of 16, (72 + 15) / 16 * 16 gives 80.
    const size_t head = (sizeof(UserBox) + align - 1) / align * align;
    void* mem = lua_newuserdatauv(L, head + size, 0);
    auto* b = new (mem) UserBox();
    b->owned = true;
    b->type = type;
    b->ptr = static_cast<char*>(mem) + head;
    b->destroy = destroy;
    setMetatable(L, stateData(L), type);
    // This is raw storage inside the userdata: the caller constructs the value there with
    // placement new.
    return b->ptr;
}

void* checkPointer(lua_State* L, int idx, const TypeInfo* want, bool nilOk) {
    UserBox* b = toBox(L, idx);
    if (!b) {
        if (nilOk && lua_isnoneornil(L, idx)) return nullptr;
        argError(L, idx, labelOf(want));
    }
    if (b->type && b->type->isObject) {
        // An engine object asked for as a non-object base: not supported across that line.
        argError(L, idx, labelOf(want));
    }
    void* p = b->ptr;
    const TypeInfo* t = b->type;
    // Climbs one base at a time and lets each step adjust the address, because a base part may lie
    // at another offset than the whole. For C deriving from B deriving from A, a C box read as A
    // goes through C's upcast, then B's. A type without an upcast ends the search as a mismatch.
    while (t && t != want) {
        if (!t->upcast) {
            t = nullptr;
            break;
        }
        p = t->upcast(p);
        t = t->base;
    }
    if (!t || !p) argError(L, idx, labelOf(want));
    return p;
}

void pushShared(lua_State* L, std::shared_ptr<void> owner, void* ptr, const TypeInfo* type, bool isObject) {
    if (isObject) {
        // The void pointer must have been made from an engine::Object pointer, as
        // Stack<std::shared_ptr<T>>::push does; one made from a derived pointer could have a
        // different address.
        pushObject(L, static_cast<engine::Object*>(ptr), type);
        // The box may come from the cache after an earlier plain push, and then gains ownership
        // here. An owner already present is kept, and a destroyed object was pushed as nil, which
        // has no box to fill.
        if (UserBox* b = toBox(L, -1); b && !b->shared) b->shared = std::move(owner);
        return;
    }
    // These boxes do not enter the pointer cache, so each push makes a new one with its own share
    // of the ownership.
    auto* b = new (lua_newuserdatauv(L, sizeof(UserBox), 0)) UserBox();
    b->type = type;
    b->ptr = ptr;
    b->shared = std::move(owner);
    setMetatable(L, stateData(L), type);
}

std::shared_ptr<void> sharedOwner(lua_State* L, int idx, const TypeInfo* want) {
    UserBox* b = toBox(L, idx);
    // Nil is an error here as well; Stack<std::shared_ptr<T>>::check answers nil before it asks
    // for an owner.
    if (!b || !b->shared) argError(L, idx, "shared " + labelOf(want));
    return b->shared;
}

bool isInstance(lua_State* L, int idx, const TypeInfo* want) {
    UserBox* b = toBox(L, idx);
    if (!b || !b->type) return false;
    // Judged by the recorded type alone, so a destroyed object can still count as an instance,
    // whereas checkObject raises an error for it.
    if (b->type->isA(want)) return true;
    if (b->type->isObject && b->life && b->life->object)
        if (const TypeInfo* dyn = dynamicType(b->life->object)) return dyn->isA(want);
    return false;
}

bool isNull(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return true;
    UserBox* b = toBox(L, idx);
    // Values without a box, such as numbers and tables, are not null.
    if (!b) return false;
    if (b->type && b->type->isObject) return !b->life || !b->life->object || b->life->object->destroyed();
    return b->ptr == nullptr;
}

static const char* const kVecKeys[4] = {"x", "y", "z", "w"};

void pushVector(lua_State* L, int kind, const float* v, int n) {
    lua_createtable(L, 0, n);
    for (int i = 0; i < n; ++i) {
        lua_pushnumber(L, v[i]);
        lua_setfield(L, -2, kVecKeys[i]);
    }
    // Without a registered metatable the result stays a plain table, which toVector still accepts
    // because it reads the fields by name.
    const int ref = stateData(L)->vecMeta[kind];
    if (ref != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_setmetatable(L, -2);
    }
}

namespace {
// A table of four named numbers with the metatable in registry slot `meta` (when there is one).
template <class Parts>
void pushParts(lua_State* L, const char* const (&keys)[4], const Parts& v, int meta) {
    lua_createtable(L, 0, 4);
    for (int i = 0; i < 4; ++i) {
        lua_pushnumber(L, v[i]);
        lua_setfield(L, -2, keys[i]);
    }
    if (meta != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, meta);
        lua_setmetatable(L, -2);
    }
}
}  // namespace

void pushColor(lua_State* L, const engine::Color& c) {
    static const char* const keys[4] = {"r", "g", "b", "a"};
    pushParts(L, keys, c, stateData(L)->colorMeta);
}

void pushRect(lua_State* L, const engine::Rect& r) {
    static const char* const keys[4] = {"x", "y", "width", "height"};
    pushParts(L, keys, r, stateData(L)->rectMeta);
}

bool toRect(lua_State* L, int idx, engine::Rect& out) {
    if (!lua_istable(L, idx)) return false;
    idx = lua_absindex(L, idx);
    static const char* const keys[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        // All four fields must be real numbers; numeric strings are refused. lua_getfield honours
        // __index, so a field may also come from the metatable. On failure, the fields read before
        // it have already been written to out.
        const bool ok = lua_getfield(L, idx, keys[i]) == LUA_TNUMBER;
        if (ok) out[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        if (!ok) return false;
    }
    return true;
}

bool toColor(lua_State* L, int idx, engine::Color& out) {
    if (!lua_istable(L, idx)) return false;
    idx = lua_absindex(L, idx);
    // Keys from position `required` on may be nil. {r=1, g=0.5, b=0} passes with required 3 and
    // gets a = 1, while {x=1, y=2, z=3} fails because all four of x, y, z, w are required. The
    // result is written only on success, so the failed first attempt leaves out untouched for the
    // second.
    auto read = [&](const char* const* keys, int required, float fill) {
        float f[4] = {0, 0, 0, fill};
        for (int i = 0; i < 4; ++i) {
            const int t = lua_getfield(L, idx, keys[i]);
            const bool ok = t == LUA_TNUMBER || (t == LUA_TNIL && i >= required);
            if (t == LUA_TNUMBER) f[i] = static_cast<float>(lua_tonumber(L, -1));
            lua_pop(L, 1);
            if (!ok) return false;
        }
        out = engine::Color(f[0], f[1], f[2], f[3]);
        return true;
    };
    static const char* const rgba[4] = {"r", "g", "b", "a"};
    static const char* const xyzw[4] = {"x", "y", "z", "w"};
    return read(rgba, 3, 1.0f) || read(xyzw, 4, 0.0f);
}

bool toVector(lua_State* L, int idx, float* out, int n) {
    if (!lua_istable(L, idx)) return false;
    idx = lua_absindex(L, idx);
    for (int i = 0; i < n; ++i) {
        const int t = lua_getfield(L, idx, kVecKeys[i]);
        if (t == LUA_TNUMBER) {
            // Only the first n keys are looked at, so a table with x, y and z also reads as a
            // two-part vector.
            out[i] = static_cast<float>(lua_tonumber(L, -1));
        } else if (t == LUA_TNIL && i >= 2 && n == 3) {
            out[i] = 0;  // a Vector2 where a Vector3 is expected
        } else {
            lua_pop(L, 1);
            return false;
        }
        lua_pop(L, 1);
    }
    return true;
}

}  // namespace luabind

namespace luabind {

namespace {
std::mutex enumLock;
std::unordered_map<std::type_index, EnumValues>& enumMap() {
    // Built on first use, so a registration running during static initialisation finds the map
    // ready.
    static std::unordered_map<std::type_index, EnumValues> m;
    return m;
}
}  // namespace

const EnumValues* enumValuesOf(const std::type_info& type) {
    std::lock_guard lock(enumLock);
    auto it = enumMap().find(std::type_index(type));
    // The pointer stays valid after the lock is released, since a rehash of std::unordered_map
    // does not move its elements. Stack<T>::check for enums relies on this when it caches the
    // pointer.
    return it == enumMap().end() ? nullptr : &it->second;  // entries are never removed
}

void registerEnumValues(const std::type_info& type, EnumValues values) {
    std::lock_guard lock(enumLock);
    // Registering a type again replaces the values inside the same element, so its address does
    // not change.
    enumMap().insert_or_assign(std::type_index(type), std::move(values));
}

std::string enumExpected(const EnumValues& e) {
    // Gives, for example, "Host.CameraClearFlags value (Skybox = 0, SolidColor = 1)".
    std::string s = "Host." + e.name + " value (";
    for (size_t i = 0; i < e.values.size(); ++i)
        s += (i ? ", " : "") + e.values[i].first + " = " + std::to_string(e.values[i].second);
    return s + ")";
}

void enumError(lua_State* L, int idx, const std::type_info& type) {
    const EnumValues* e = enumValuesOf(type);
    // An enumeration with no registered values gets the general wording.
    argError(L, idx, e ? enumExpected(*e) : std::string("enum value (integer)"));
}

}  // namespace luabind
