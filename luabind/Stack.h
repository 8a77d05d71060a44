// Moving C++ values onto and off the Lua stack: Stack<T>::push / check / is for numbers,
// strings, enums, vectors (tables with a shared metatable), optional, std::vector, engine
// objects (userdata holding a Ref) and other exported classes (pointer or owned copy).
#pragma once
#include <atomic>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <any>

#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "luabind/Core.h"

namespace luabind {

// The primary template: an exported class by value (owned copy in Lua); specializations below
// cover everything else.
template <class T, class Enable = void>
struct Stack;

// Engine objects: one userdata per live object per state; reads as destroyed afterwards.
// staticType is the exported type to fall back to when the object's class is not registered.
void pushObject(lua_State* L, const engine::Object* object, const TypeInfo* staticType);
// The same with the cache hit inline (a C function's result, a property's value).
void pushObjectResult(lua_State* L, const engine::Object* object, const TypeInfo* staticType);
// The same for the result of a bound function, whose closure holds the object cache as its
// upvalue 3 (every closure the export installs does), so a hit pushes nothing but the result.
void pushObjectCallResult(lua_State* L, const engine::Object* object, const TypeInfo* staticType);
// The object at idx as an instance of `want` (nullptr for nil when nilOk); raises a Lua error
// naming the argument for a wrong type or a destroyed object.
engine::Object* checkObject(lua_State* L, int idx, const TypeInfo* want, bool nilOk);
// Other exported classes: a non-owning pointer box, or an owned copy.
void pushPointer(lua_State* L, void* ptr, const TypeInfo* type);
void* newOwnedBox(lua_State* L, size_t size, const TypeInfo* type, void (*destroy)(void*));
void* checkPointer(lua_State* L, int idx, const TypeInfo* want, bool nilOk);
// Keeps the value at `owner` alive for as long as the box at `handle` is: for a pointer box
// into part of a value Lua owns (a member handed out by a property), which would otherwise
// outlive it.
void keepOwnerAlive(lua_State* L, int handle, int owner);
bool isInstance(lua_State* L, int idx, const TypeInfo* want);  // nil counts as false
// std::shared_ptr values: the box shares ownership (an engine object's cached box gets it too).
void pushShared(lua_State* L, std::shared_ptr<void> owner, void* ptr, const TypeInfo* type, bool isObject);
// The shared owner of the box at idx (empty for nil); a Lua error for boxes not made from one.
std::shared_ptr<void> sharedOwner(lua_State* L, int idx, const TypeInfo* want);
// True for nil, none and destroyed objects (Host.IsNull).
bool isNull(lua_State* L, int idx);

// A class table (Host.SomeClass) as an argument, e.g. obj:AddComponent(Host.SomeComponent).
struct ClassArg {
    const TypeInfo* type = nullptr;
};
const TypeInfo* classOf(lua_State* L, int idx);  // nullptr unless an exported class table
template <>
struct Stack<ClassArg> {
    static ClassArg check(lua_State* L, int idx) {
        const TypeInfo* t = classOf(L, idx);
        if (!t) argError(L, idx, "class (e.g. Host.SomeComponent)");
        return ClassArg{t};
    }
    static bool is(lua_State* L, int idx) { return classOf(L, idx) != nullptr; }
};

// An optional type: a class table, a class name ("Texture", "Host.Texture",
// "TextBeat.RichTextBeat"), nil or no value (then `type` is null, meaning any).
struct TypeArg {
    const TypeInfo* type = nullptr;
};
const TypeInfo* classNamed(lua_State* L, std::string_view name);  // nullptr unless exported here
// "argument N: unknown class 'Textur' (did you mean 'Texture'?)"
[[noreturn]] void unknownClassError(lua_State* L, int idx);
template <>
struct Stack<TypeArg> {
    static TypeArg check(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return {};
        const TypeInfo* t = lua_type(L, idx) == LUA_TSTRING ? classNamed(L, lua_tostring(L, idx)) : classOf(L, idx);
        if (!t && lua_type(L, idx) == LUA_TSTRING) unknownClassError(L, idx);
        if (!t) argError(L, idx, "class table, class name or nil");
        return TypeArg{t};
    }
    static bool is(lua_State* L, int idx) {
        return lua_isnoneornil(L, idx) || classOf(L, idx) ||
               (lua_type(L, idx) == LUA_TSTRING && classNamed(L, lua_tostring(L, idx)));
    }
};

// The registered class an asset load asks for: null for any (no type, or Host.Object); throws
// for an exported type that is no registered class.
const engine::ClassInfo* assetClassOf(const TypeArg& type);
// A load's answer for a script: the asset loaded as its own type (loadAs(nullptr), which logs a
// missing one once), or as `asked` when that is another type its entry can make; otherwise an
// error naming what was asked, what is there, and `where` (e.g. "'a.txt' in bundle 'lua'").
// Text is only what holds text. None when nothing is there.
std::shared_ptr<engine::Object> typedAsset(const TypeInfo* asked,
                                           const std::function<std::shared_ptr<engine::Object>(const engine::ClassInfo*)>& loadAs,
                                           const std::string& where);

// The vector metatables (Host.Vector2 … Host.Quaternion); kind 0..3.
void pushVector(lua_State* L, int kind, const float* v, int n);
bool toVector(lua_State* L, int idx, float* out, int n);  // any table with x,y[,z[,w]]

template <class T>
inline constexpr bool isObjectType = std::is_base_of_v<engine::Object, T>;

template <class T>
[[gnu::always_inline]] inline T* checkInstance(lua_State* L, int idx, bool nilOk) {
    if constexpr (isObjectType<T>) {
        return static_cast<T*>(checkObject(L, idx, &typeInfoOf<T>(), nilOk));
    } else {
        // Fast path: the box holds exactly T.
        if (UserBox* b = toBox(L, idx); b && b->type == &typeInfoOf<T>() && b->ptr) return static_cast<T*>(b->ptr);
        return static_cast<T*>(checkPointer(L, idx, &typeInfoOf<T>(), nilOk));
    }
}

// By value: an owned copy in Lua (engine objects cannot be copied and go by pointer).
template <class T, class Enable>
struct Stack {
    static_assert(std::is_class_v<T> && !isObjectType<T>, "no conversion for this type; engine objects go by pointer");
    static void push(lua_State* L, const T& v) {
        void* mem = newOwnedBox(L, sizeof(T), &typeInfoOf<T>(), [](void* p) { static_cast<T*>(p)->~T(); });
        new (mem) T(v);
    }
    static void push(lua_State* L, T&& v) {
        void* mem = newOwnedBox(L, sizeof(T), &typeInfoOf<T>(), [](void* p) { static_cast<T*>(p)->~T(); });
        new (mem) T(std::move(v));
    }
    static T& check(lua_State* L, int idx) { return *checkInstance<T>(L, idx, false); }
    static bool is(lua_State* L, int idx) { return isInstance(L, idx, &typeInfoOf<T>()); }
};

// ---- scalars -----------------------------------------------------------------------------

template <>
struct Stack<bool> {
    static void push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    // Only true, false and nil: "false" or 0 would otherwise read as true.
    static bool check(lua_State* L, int idx) {
        if (!lua_isboolean(L, idx) && !lua_isnoneornil(L, idx)) [[unlikely]] argError(L, idx, "boolean");
        return lua_toboolean(L, idx) != 0;
    }
    static bool is(lua_State* L, int idx) { return lua_isboolean(L, idx) || lua_isnoneornil(L, idx); }
};

// Integers: a float only with an integral value; values outside T's range are errors.
template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
    static T check(lua_State* L, int idx) {
        // As in Lua's own libraries, a numeric string converts too.
        int ok = 0;
        const lua_Integer v = lua_tointegerx(L, idx, &ok);
        if (!ok) [[unlikely]] notInteger(L, idx);
        if constexpr (sizeof(T) < sizeof(lua_Integer) || std::is_unsigned_v<T>) {
            if (v < static_cast<lua_Integer>(std::numeric_limits<T>::min()) ||
                (sizeof(T) < sizeof(lua_Integer) && v > static_cast<lua_Integer>(std::numeric_limits<T>::max()))) [[unlikely]]
                outOfRange(L, idx);
        }
        return static_cast<T>(v);
    }
    [[noreturn, gnu::cold, gnu::noinline]] static void notInteger(lua_State* L, int idx) {
        argError(L, idx, lua_type(L, idx) == LUA_TNUMBER ? "integer (the number has a fraction)" : "integer");
    }
    [[noreturn, gnu::cold, gnu::noinline]] static void outOfRange(lua_State* L, int idx) {
        argError(L, idx, "integer in " + std::to_string(std::numeric_limits<T>::min()) + ".." + std::to_string(std::numeric_limits<T>::max()));
    }
    static bool is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static T check(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TNUMBER) argError(L, idx, "number");
        return static_cast<T>(lua_tonumber(L, idx));
    }
    static bool is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
};

// The values an exported enumeration names (Exporter::enumeration); an enum parameter or field
// refuses any other number.
struct EnumValues {
    std::string name;  // "CameraClearFlags"
    std::vector<std::pair<std::string, lua_Integer>> values;
};
const EnumValues* enumValuesOf(const std::type_info& type);
void registerEnumValues(const std::type_info& type, EnumValues values);
// "CameraClearFlags (Skybox 0, SolidColor 1, ...)" for errors.
std::string enumExpected(const EnumValues& e);
[[noreturn]] void enumError(lua_State* L, int idx, const std::type_info& type);

template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
    static T check(lua_State* L, int idx) {
        int ok = 0;
        lua_Integer v = lua_tointegerx(L, idx, &ok);
        if (!ok || lua_type(L, idx) != LUA_TNUMBER) [[unlikely]] enumError(L, idx, typeid(T));
        // Looked up once per type: exports register their values before any script runs.
        static std::atomic<const EnumValues*> cached{nullptr};
        const EnumValues* e = cached.load(std::memory_order_acquire);
        if (!e && (e = enumValuesOf(typeid(T)))) cached.store(e, std::memory_order_release);
        if (e) {
            bool known = false;
            for (const auto& [name, value] : e->values) known = known || value == v;
            if (!known) [[unlikely]] enumError(L, idx, typeid(T));
        }
        return static_cast<T>(v);
    }
    static bool is(lua_State* L, int idx) { return lua_isinteger(L, idx); }
};

template <>
struct Stack<std::string> {
    static void push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string check(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TSTRING) argError(L, idx, "string");
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        return std::string(s, n);
    }
    static bool is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
};

// Valid only while the Lua string stays on the stack (arguments of the running call).
template <>
struct Stack<std::string_view> {
    static void push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string_view check(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TSTRING) argError(L, idx, "string");
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        return std::string_view(s, n);
    }
    static bool is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
};

template <>
struct Stack<const char*> {
    static void push(lua_State* L, const char* v) {
        if (v) lua_pushstring(L, v);
        else lua_pushnil(L);
    }
    static const char* check(lua_State* L, int idx) {
        if (lua_isnil(L, idx)) return nullptr;
        if (lua_type(L, idx) != LUA_TSTRING) argError(L, idx, "string");
        return lua_tostring(L, idx);
    }
    static bool is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING || lua_isnil(L, idx); }
};

// The raw state as a parameter: the function reads the stack itself.
template <>
struct Stack<lua_State*> {
    static lua_State* check(lua_State* L, int) { return L; }
    static bool is(lua_State*, int) { return true; }
};

// ---- vectors: tables {x=,y=,z=,w=} with Host.Vector2/3/4 or Host.Quaternion metatables ----

template <class V, int Kind, int N>
struct VectorStack {
    static void push(lua_State* L, const V& v) {
        float f[4] = {};
        for (int i = 0; i < N; ++i) f[i] = v[i];
        if constexpr (Kind == 3) {  // glm::quat stores w last in memory but is written x,y,z,w here
            f[0] = v.x; f[1] = v.y; f[2] = v.z; f[3] = v.w;
        }
        pushVector(L, Kind, f, N);
    }
    static V check(lua_State* L, int idx) {
        float f[4] = {};
        if (!toVector(L, idx, f, N)) argError(L, idx, Kind == 3 ? "Quaternion" : Kind == 0 ? "Vector2" : Kind == 1 ? "Vector3" : "Vector4");
        if constexpr (Kind == 3) return glm::quat(f[3], f[0], f[1], f[2]);
        else {
            V v;
            for (int i = 0; i < N; ++i) v[i] = f[i];
            return v;
        }
    }
    static bool is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
};
template <> struct Stack<glm::vec2> : VectorStack<glm::vec2, 0, 2> {};
template <> struct Stack<glm::vec3> : VectorStack<glm::vec3, 1, 3> {};
template <> struct Stack<glm::vec4> : VectorStack<glm::vec4, 2, 4> {};
template <> struct Stack<glm::quat> : VectorStack<glm::quat, 3, 4> {};

// Rectangles: tables {x=,y=,width=,height=} with the metatable Host.Rect.
void pushRect(lua_State* L, const engine::Rect& r);
bool toRect(lua_State* L, int idx, engine::Rect& out);
template <>
struct Stack<engine::Rect> {
    static void push(lua_State* L, const engine::Rect& r) { pushRect(L, r); }
    static engine::Rect check(lua_State* L, int idx) {
        engine::Rect r;
        if (!toRect(L, idx, r)) argError(L, idx, "Rect {x, y, width, height}");
        return r;
    }
    static bool is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
};

// Colours: tables {r=,g=,b=,a=} with the metatable Host.Color (a defaults to 1); a Vector4
// reads as one too (x, y, z, w as r, g, b, a).
void pushColor(lua_State* L, const engine::Color& c);
bool toColor(lua_State* L, int idx, engine::Color& out);
template <>
struct Stack<engine::Color> {
    static void push(lua_State* L, const engine::Color& c) { pushColor(L, c); }
    static engine::Color check(lua_State* L, int idx) {
        engine::Color c;
        if (!toColor(L, idx, c)) argError(L, idx, "Color");
        return c;
    }
    static bool is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
};

// ---- exported classes --------------------------------------------------------------------

// A pointer: engine objects become Ref-holding userdata; others non-owning boxes. nullptr <-> nil.
template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
    using U = std::remove_const_t<T>;
    static void push(lua_State* L, T* p) {
        if (!p) { lua_pushnil(L); return; }
        if constexpr (isObjectType<U>) pushObject(L, p, &typeInfoOf<U>());
        else pushPointer(L, const_cast<U*>(p), &typeInfoOf<U>());
    }
    static T* check(lua_State* L, int idx) { return checkInstance<U>(L, idx, true); }
    static bool is(lua_State* L, int idx) { return lua_isnil(L, idx) || isInstance(L, idx, &typeInfoOf<U>()); }
};

// Shared ownership with Lua: the box keeps the object alive while Lua references it.
template <class T>
struct Stack<std::shared_ptr<T>, std::enable_if_t<std::is_class_v<T>>> {
    using U = std::remove_const_t<T>;
    using Whole = std::shared_ptr<T>;
    // A shared_ptr type exported as a class of its own (e.g. a handle) stays a value of that class.
    static bool wholeExported() { return typeInfoOf<Whole>().exported; }
    static void push(lua_State* L, const std::shared_ptr<T>& p) {
        if (wholeExported()) {
            void* mem = newOwnedBox(L, sizeof(Whole), &typeInfoOf<Whole>(), [](void* q) { static_cast<Whole*>(q)->~Whole(); });
            new (mem) Whole(p);
            return;
        }
        if (!p) { lua_pushnil(L); return; }
        U* raw = const_cast<U*>(p.get());
        if constexpr (isObjectType<U>)
            pushShared(L, std::const_pointer_cast<U>(p), static_cast<engine::Object*>(raw), &typeInfoOf<U>(), true);
        else
            pushShared(L, std::const_pointer_cast<U>(p), raw, &typeInfoOf<U>(), false);
    }
    static std::shared_ptr<T> check(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return nullptr;
        if (wholeExported() && isInstance(L, idx, &typeInfoOf<Whole>())) return *checkInstance<Whole>(L, idx, false);
        U* p = checkInstance<U>(L, idx, false);
        // An object Lua reached through a plain pointer (material.mainTexture) that is owned by a
        // shared pointer all the same shares that ownership.
        if constexpr (requires(U* q) { q->weak_from_this().lock(); }) {
            if (UserBox* b = toBox(L, idx); b && !b->shared)
                if (auto owner = p->weak_from_this().lock()) return std::shared_ptr<T>(owner, p);
        }
        return std::shared_ptr<T>(sharedOwner(L, idx, &typeInfoOf<U>()), p);  // aliasing: owner + this pointer
    }
    static bool is(lua_State* L, int idx) {
        return lua_isnil(L, idx) || isInstance(L, idx, &typeInfoOf<U>()) || isInstance(L, idx, &typeInfoOf<Whole>());
    }
};

template <class T>
struct Stack<engine::Ref<T>> {
    static void push(lua_State* L, const engine::Ref<T>& r) { Stack<T*>::push(L, r.get()); }
    static engine::Ref<T> check(lua_State* L, int idx) { return engine::Ref<T>(checkInstance<T>(L, idx, true)); }
    static bool is(lua_State* L, int idx) { return Stack<T*>::is(L, idx); }
};

// ---- containers --------------------------------------------------------------------------

template <class T>
struct Stack<std::optional<T>> {
    static void push(lua_State* L, const std::optional<T>& v) {
        if (v) Stack<T>::push(L, *v);
        else lua_pushnil(L);
    }
    static std::optional<T> check(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        return Stack<T>::check(L, idx);
    }
    static bool is(lua_State* L, int idx) { return lua_isnoneornil(L, idx) || Stack<T>::is(L, idx); }
};

// A sequence table 1..n.
template <class T>
struct Stack<std::vector<T>> {
    static void push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        lua_Integer i = 1;
        for (const auto& e : v) {
            Stack<T>::push(L, e);
            lua_rawseti(L, -2, i++);
        }
    }
    static std::vector<T> check(lua_State* L, int idx) {
        if (!lua_istable(L, idx)) argError(L, idx, "table (array)");
        idx = lua_absindex(L, idx);
        std::vector<T> out;
        const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, idx));
        out.reserve(static_cast<size_t>(n));
        for (lua_Integer i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, i);
            out.push_back(Stack<T>::check(L, -1));
            lua_pop(L, 1);
        }
        return out;
    }
    static bool is(lua_State* L, int idx) { return lua_istable(L, idx); }
};

// A string-keyed table.
template <class T>
struct Stack<std::map<std::string, T>> {
    static void push(lua_State* L, const std::map<std::string, T>& m) {
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [k, v] : m) {
            Stack<std::string>::push(L, k);
            Stack<T>::push(L, v);
            lua_rawset(L, -3);
        }
    }
    static std::map<std::string, T> check(lua_State* L, int idx) {
        if (!lua_istable(L, idx)) argError(L, idx, "table");
        idx = lua_absindex(L, idx);
        std::map<std::string, T> out;
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            if (lua_type(L, -2) == LUA_TSTRING) out.emplace(lua_tostring(L, -2), Stack<T>::check(L, -1));
            lua_pop(L, 1);
        }
        return out;
    }
    static bool is(lua_State* L, int idx) { return lua_istable(L, idx); }
};

// ---- handles and dynamic values (bodies in LuaRef.cpp / Convert.cpp) ---------------------

class LuaRef;
class LuaTable;
class LuaFunction;

// Any Lua value held by the host; nil reads as an empty handle.
template <>
struct Stack<LuaRef> {
    static void push(lua_State* L, const LuaRef& r);
    static LuaRef check(lua_State* L, int idx);
    static bool is(lua_State*, int) { return true; }
};
// A table argument (nil -> empty handle).
template <>
struct Stack<LuaTable> {
    static void push(lua_State* L, const LuaTable& r);
    static LuaTable check(lua_State* L, int idx);
    static bool is(lua_State* L, int idx) { return lua_istable(L, idx) || lua_isnoneornil(L, idx); }
};
// A function argument (nil -> empty handle). Taken from a call argument, it counts as a
// callback held by the host until its last copy is dropped (see LuaEnv::Dispose).
template <>
struct Stack<LuaFunction> {
    static void push(lua_State* L, const LuaFunction& r);
    static LuaFunction check(lua_State* L, int idx);
    static bool is(lua_State* L, int idx) { return lua_isfunction(L, idx) || lua_isnoneornil(L, idx); }
};
// nil <-> empty, boolean <-> bool, integer <-> int64_t, float <-> double, string <-> std::string,
// table <-> LuaTable, function <-> LuaFunction, engine object <-> engine::Ref<engine::Object>,
// vectors <-> glm types, other userdata <-> LuaRef. Also pushes int32_t, float, const char*,
// engine::Value and exported pointers registered with Exporter::anyType<T>().
template <>
struct Stack<std::any> {
    static void push(lua_State* L, const std::any& v);
    static std::any check(lua_State* L, int idx);
    static bool is(lua_State*, int) { return true; }
};
// nil, bool, integer, float, string, vectors, engine objects; anything else is an argument error.
template <>
struct Stack<engine::Value> {
    static void push(lua_State* L, const engine::Value& v);
    static engine::Value check(lua_State* L, int idx);
    static bool is(lua_State* L, int idx);
};

// How a parameter of type P is read: references to exported classes read the instance.
template <class P>
struct ArgOf {
    using Bare = std::remove_cv_t<std::remove_reference_t<P>>;
    static constexpr bool byRef = std::is_reference_v<P> && std::is_class_v<Bare> &&
                                  (isObjectType<Bare> || !std::is_copy_constructible_v<Bare>);
    static decltype(auto) check(lua_State* L, int idx) {
        if constexpr (byRef) return static_cast<P>(*checkInstance<Bare>(L, idx, false));
        else return Stack<Bare>::check(L, idx);
    }
    static bool is(lua_State* L, int idx) {
        if constexpr (byRef) return isInstance(L, idx, &typeInfoOf<Bare>());
        else return Stack<Bare>::is(L, idx);
    }
};

// Pushes the single result of a C function (only the top value counts); a reference to an
// exported class pushes the instance by pointer.
template <class R>
void pushResult(lua_State* L, R&& r) {
    using Bare = std::remove_cv_t<std::remove_reference_t<R>>;
    if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<Bare> && isObjectType<Bare>)
        pushObjectResult(L, &r, &typeInfoOf<std::remove_cv_t<Bare>>());
    else if constexpr (std::is_pointer_v<Bare> && isObjectType<std::remove_cv_t<std::remove_pointer_t<Bare>>>)
        pushObjectResult(L, r, &typeInfoOf<std::remove_cv_t<std::remove_pointer_t<Bare>>>());
    else
        Stack<Bare>::push(L, std::forward<R>(r));
}

// pushResult for a bound function's result (see pushObjectCallResult).
template <class R>
void pushCallResult(lua_State* L, R&& r) {
    using Bare = std::remove_cv_t<std::remove_reference_t<R>>;
    if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<Bare> && isObjectType<Bare>)
        pushObjectCallResult(L, &r, &typeInfoOf<std::remove_cv_t<Bare>>());
    else if constexpr (std::is_pointer_v<Bare> && isObjectType<std::remove_cv_t<std::remove_pointer_t<Bare>>>)
        pushObjectCallResult(L, r, &typeInfoOf<std::remove_cv_t<std::remove_pointer_t<Bare>>>());
    else
        pushResult<R>(L, std::forward<R>(r));
}

template <class T>
void push(lua_State* L, T&& v) {
    Stack<std::remove_cv_t<std::remove_reference_t<T>>>::push(L, std::forward<T>(v));
}

}  // namespace luabind
