// Lua <-> std::any and Lua <-> engine::Value.
#include "luabind/Convert.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/Log.h"

namespace luabind {

namespace {
// Guards the map behind pushers(). pushAny holds it only for the lookup and runs the pusher after
// release; this mutex is not recursive, so a pusher that called pushAny for a nested value would
// otherwise lock it twice.
std::mutex pusherLock;
// The map is built on first use, so a registration made during static initialisation finds it
// ready. Callers hold pusherLock while they touch it.
std::unordered_map<std::type_index, void (*)(lua_State*, const std::any&)>& pushers() {
    static std::unordered_map<std::type_index, void (*)(lua_State*, const std::any&)> m;
    return m;
}

// Which vector kind a table's metatable marks (0..3), or -1.
int vectorKind(lua_State* L, int idx) {
    // lua_getmetatable pushes nothing when there is no metatable, so this early return leaves the
    // stack balanced.
    if (!lua_istable(L, idx) || !lua_getmetatable(L, idx)) return -1;
    StateData* sd = stateData(L);
    int kind = -1;
    for (int k = 0; k < 4 && kind < 0; ++k) {
        // LUA_NOREF marks a kind with no metatable stored in this state, so there is nothing to
        // compare with.
        if (sd->vecMeta[k] == LUA_NOREF) continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, sd->vecMeta[k]);
        // Raw equality compares identity and runs no __eq: the stored metatable is at -1, the
        // table's own at -2.
        if (lua_rawequal(L, -1, -2)) kind = k;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return kind;
}

// Numbers under `keys` of the table at idx; parts from `minimum` on may be absent (`fill`).
bool numberFields(lua_State* L, int idx, const char* const* keys, int n, float* out, int minimum, float fill) {
    if (!lua_istable(L, idx)) return false;
    for (int i = 0; i < n; ++i) {
        // lua_getfield honours __index, so a field supplied through a metatable counts as present.
        const int t = lua_getfield(L, idx, keys[i]);
        // The type test is strict: the string "1" is refused, not converted. With n = 4, minimum =
        // 3 and fill = 1, {r=1, g=0, b=0} passes and out[3] becomes 1, while a missing b (i = 2)
        // fails. On failure, out may already be partly written.
        if (t == LUA_TNUMBER) out[i] = static_cast<float>(lua_tonumber(L, -1));
        else if (t == LUA_TNIL && i >= minimum) out[i] = fill;
        else { lua_pop(L, 1); return false; }
        lua_pop(L, 1);
    }
    return true;
}

const char* const kXyzw[] = {"x", "y", "z", "w"};
const char* const kRgba[] = {"r", "g", "b", "a"};
const char* const kRect[] = {"x", "y", "width", "height"};

bool hasField(lua_State* L, int idx, const char* key) {
    // Only nil counts as absent; a field holding false is present.
    const bool has = lua_getfield(L, idx, key) != LUA_TNIL;
    lua_pop(L, 1);
    return has;
}

// A Lua array (1..n, nothing else needed) as one of the four array kinds; `want` Nil picks
// the kind from the elements: all integers, any number, vector tables, or strings.
bool arrayFrom(lua_State* L, int idx, engine::ValueType want, engine::Value& out) {
    // The raw length ignores __len. If the array has holes, Lua may report any border as its
    // length.
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, idx));
    if (want == engine::ValueType::Nil) {
        // Starts from the narrowest kind and widens. {1, 2.5, 3} turns to FloatArray at the second
        // element and stays there. In {1, "a"} the string comes too late to change the kind, so
        // the integer pass below refuses it.
        want = engine::ValueType::IntArray;
        for (lua_Integer i = 1; i <= n; ++i) {
            const int t = lua_rawgeti(L, idx, i);
            if (t == LUA_TTABLE) want = engine::ValueType::VectorArray;
            else if (t == LUA_TSTRING && i == 1) want = engine::ValueType::StringArray;
            else if (t == LUA_TNUMBER && !lua_isinteger(L, -1) && want == engine::ValueType::IntArray)
                want = engine::ValueType::FloatArray;
            lua_pop(L, 1);
            // These two kinds are final, so scanning stops. The pass that builds the array still
            // checks each element, so {"a", 1} is picked as strings and then fails at 2.
            if (want == engine::ValueType::VectorArray || want == engine::ValueType::StringArray) break;
        }
    }
    bool ok = true;
    if (want == engine::ValueType::StringArray) {
        engine::StringArray a;
        for (lua_Integer i = 1; ok && i <= n; ++i) {
            // Testing the type first matters: lua_tolstring would turn a number into a string
            // inside the caller's table slot copy and accept it.
            ok = lua_rawgeti(L, idx, i) == LUA_TSTRING;
            size_t len = 0;
            const char* s = ok ? lua_tolstring(L, -1, &len) : nullptr;
            if (s) a.emplace_back(s, len);
            lua_pop(L, 1);
        }
        out = std::move(a);
    } else if (want == engine::ValueType::IntArray) {
        engine::IntArray a;
        for (lua_Integer i = 1; ok && i <= n; ++i) {
            lua_rawgeti(L, idx, i);
            int isInt = 0;
            const lua_Integer v = lua_tointegerx(L, -1, &isInt);
            // lua_tointegerx also accepts numeric strings, hence the extra type test. 3.0 is
            // stored as 3, while 2.5 and "3" fail.
            ok = isInt && lua_type(L, -1) == LUA_TNUMBER;
            a.push_back(static_cast<int64_t>(v));
            lua_pop(L, 1);
        }
        out = std::move(a);
    } else if (want == engine::ValueType::FloatArray) {
        engine::FloatArray a;
        for (lua_Integer i = 1; ok && i <= n; ++i) {
            // Integers pass here as well, since both subtypes report LUA_TNUMBER; values narrow
            // from double to float.
            ok = lua_rawgeti(L, idx, i) == LUA_TNUMBER;
            a.push_back(static_cast<float>(lua_tonumber(L, -1)));
            lua_pop(L, 1);
        }
        out = std::move(a);
    } else {
        engine::VectorArray a;
        for (lua_Integer i = 1; ok && i <= n; ++i) {
            lua_rawgeti(L, idx, i);
            float f[4];
            // Only x and y are required: {x=1, y=2} becomes (1, 2, 0, 0).
            ok = numberFields(L, lua_absindex(L, -1), kXyzw, 4, f, 2, 0.0f);
            a.emplace_back(f[0], f[1], f[2], f[3]);
            lua_pop(L, 1);
        }
        out = std::move(a);
    }
    return ok;
}

}  // namespace

void registerAnyPusher(std::type_index type, void (*pusher)(lua_State*, const std::any&)) {
    std::lock_guard lock(pusherLock);
    // A second registration for the same type replaces the first.
    pushers()[type] = pusher;
}

// Accepts every Lua type: kinds without a case of their own end up as a LuaRef, and an absent
// argument gives an empty any, the same as nil.
std::any toAny(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL: return {};
    case LUA_TBOOLEAN: return lua_toboolean(L, idx) != 0;
    case LUA_TNUMBER:
        // The Lua subtype decides the C++ type: 3 arrives as int64_t and 3.0 as double.
        // std::any_cast needs the exact type, so receivers must allow for both.
        if (lua_isinteger(L, idx)) return static_cast<int64_t>(lua_tointeger(L, idx));
        return static_cast<double>(lua_tonumber(L, idx));
    case LUA_TSTRING: {
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        return std::string(s, n);
    }
    case LUA_TTABLE: return LuaTable::fromStack(L, idx);
    case LUA_TFUNCTION: return LuaFunction::fromStack(L, idx);
    case LUA_TUSERDATA:
        if (UserBox* b = toBox(L, idx); b && b->type && b->type->isObject) {
            // A box whose object is gone still yields a Ref, only an empty one, so the any has a
            // value and its type still says it was an object.
            engine::Ref<engine::Object> r;
            if (b->life && b->life->object) r.reset(b->life->object);
            return r;
        }
        return LuaRef::fromStack(L, idx);
    default: return LuaRef::fromStack(L, idx);
    }
}

void pushAny(lua_State* L, const std::any& v) {
    if (!v.has_value()) {
        lua_pushnil(L);
        return;
    }
    const std::type_info& t = v.type();
    // The types are matched exactly, so a Ref to a derived class does not match Ref<Object> and
    // goes on to the registered pushers. Types listed here never reach those. A uint64_t above the
    // signed range wraps: 2^64-1 is pushed as -1.
    if (t == typeid(bool)) lua_pushboolean(L, std::any_cast<bool>(v));
    else if (t == typeid(int64_t)) lua_pushinteger(L, std::any_cast<int64_t>(v));
    else if (t == typeid(int32_t)) lua_pushinteger(L, std::any_cast<int32_t>(v));
    else if (t == typeid(uint32_t)) lua_pushinteger(L, std::any_cast<uint32_t>(v));
    else if (t == typeid(uint64_t)) lua_pushinteger(L, static_cast<lua_Integer>(std::any_cast<uint64_t>(v)));
    else if (t == typeid(double)) lua_pushnumber(L, std::any_cast<double>(v));
    else if (t == typeid(float)) lua_pushnumber(L, std::any_cast<float>(v));
    else if (t == typeid(std::string)) Stack<std::string>::push(L, std::any_cast<const std::string&>(v));
    else if (t == typeid(const char*)) Stack<const char*>::push(L, std::any_cast<const char*>(v));
    else if (t == typeid(std::string_view)) Stack<std::string_view>::push(L, std::any_cast<std::string_view>(v));
    else if (t == typeid(LuaTable)) std::any_cast<const LuaTable&>(v).push(L);
    else if (t == typeid(LuaFunction)) std::any_cast<const LuaFunction&>(v).push(L);
    else if (t == typeid(LuaRef)) std::any_cast<const LuaRef&>(v).push(L);
    else if (t == typeid(engine::Ref<engine::Object>)) pushObject(L, std::any_cast<const engine::Ref<engine::Object>&>(v).get(), nullptr);
    else if (t == typeid(engine::Object*)) pushObject(L, std::any_cast<engine::Object*>(v), nullptr);
    else if (t == typeid(engine::Value)) pushValue(L, std::any_cast<const engine::Value&>(v));
    else if (t == typeid(glm::vec2)) Stack<glm::vec2>::push(L, std::any_cast<glm::vec2>(v));
    else if (t == typeid(glm::vec3)) Stack<glm::vec3>::push(L, std::any_cast<glm::vec3>(v));
    else if (t == typeid(glm::vec4)) Stack<glm::vec4>::push(L, std::any_cast<glm::vec4>(v));
    else if (t == typeid(glm::quat)) Stack<glm::quat>::push(L, std::any_cast<glm::quat>(v));
    else {
        void (*pusher)(lua_State*, const std::any&) = nullptr;
        {
            std::lock_guard lock(pusherLock);
            auto it = pushers().find(std::type_index(t));
            if (it != pushers().end()) pusher = it->second;
        }
        if (pusher) {
            pusher(L, v);
        } else {
            engine::Log::warning(std::string("luabind: no Lua form for a value of C++ type ") + t.name() + "; passed as nil");
            // A nil still goes on the stack, so callers that count one value per any stay
            // balanced.
            lua_pushnil(L);
        }
    }
}

// `want` steers only tables and objects. Scalars and strings are stored as they are and succeed
// whatever the field's type, so a caller that needs a match must check the result itself.
bool toValue(lua_State* L, int idx, engine::Value& out, engine::ValueType want) {
    using engine::ValueType;
    switch (lua_type(L, idx)) {
    case LUA_TNONE:
    // Nil is a valid Value, so this reports success; the same empty value at the end comes with
    // false.
    case LUA_TNIL: out = std::monostate{}; return true;
    case LUA_TBOOLEAN: out = lua_toboolean(L, idx) != 0; return true;
    case LUA_TNUMBER:
        if (lua_isinteger(L, idx)) out = static_cast<int64_t>(lua_tointeger(L, idx));
        else out = static_cast<double>(lua_tonumber(L, idx));
        return true;
    case LUA_TSTRING: {
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        out = std::string(s, n);
        return true;
    }
    case LUA_TTABLE: {
        // An absolute index keeps naming this table while helpers push onto the stack.
        idx = lua_absindex(L, idx);
        float f[4] = {};
        const bool isArrayWanted =
            want == ValueType::IntArray || want == ValueType::FloatArray || want == ValueType::VectorArray ||
            want == ValueType::StringArray;
        // Handled before any look at the table's shape, so an empty table becomes an empty array
        // of the wanted kind.
        if (isArrayWanted) return arrayFrom(L, idx, want, out);
        // Without a wanted type, the key r marks a colour and is tested before width, which marks
        // a rectangle.
        if (want == ValueType::Color || (want == ValueType::Nil && hasField(L, idx, "r"))) {
            // Alpha defaults to 1: {r=1, g=0.5, b=0} gives (1, 0.5, 0, 1). The x, y, z, w spelling
            // needs all four parts.
            if (numberFields(L, idx, kRgba, 4, f, 3, 1.0f) || numberFields(L, idx, kXyzw, 4, f, 4, 0.0f)) {
                out = engine::Color(f[0], f[1], f[2], f[3]);
                return true;
            }
            // Once taken for a colour, a table is not tried as anything else: {r=1} fails instead
            // of becoming a vector or an array.
            break;
        }
        if (want == ValueType::Rect || (want == ValueType::Nil && hasField(L, idx, "width"))) {
            if (numberFields(L, idx, kRect, 4, f, 4, 0.0f)) {
                out = engine::Rect{f[0], f[1], f[2], f[3]};
                return true;
            }
            break;
        }
        // The metatable outranks `want` here: a three-part vector given for a Vec2 field is stored
        // as vec3.
        switch (vectorKind(L, idx)) {
        case 0: if (toVector(L, idx, f, 2)) { out = glm::vec2(f[0], f[1]); return true; } break;
        case 1: if (toVector(L, idx, f, 3)) { out = glm::vec3(f[0], f[1], f[2]); return true; } break;
        case 2: if (toVector(L, idx, f, 4)) { out = glm::vec4(f[0], f[1], f[2], f[3]); return true; } break;
        // The glm::quat constructor takes w first, while f holds x, y, z, w: {0, 0, 0, 1} becomes
        // quat(1, 0, 0, 0).
        case 3: if (toVector(L, idx, f, 4)) { out = glm::quat(f[3], f[0], f[1], f[2]); return true; } break;
        default:
            // A plain table: the field's vector kind, or an array when it has elements.
            if (want == ValueType::Vec2 || want == ValueType::Vec3 || want == ValueType::Vec4) {
                const int n = want == ValueType::Vec2 ? 2 : want == ValueType::Vec3 ? 3 : 4;
                // Passing n as the minimum makes each component required: {x=1, y=2} fails for a
                // Vec3 field.
                if (!numberFields(L, idx, kXyzw, n, f, n, 0.0f)) break;
                if (n == 2) out = glm::vec2(f[0], f[1]);
                else if (n == 3) out = glm::vec3(f[0], f[1], f[2]);
                else out = glm::vec4(f[0], f[1], f[2], f[3]);
                return true;
            }
            // A plain table with no elements and no wanted type gives no clue to its kind, so it
            // falls through to failure.
            if (want == ValueType::Nil && lua_rawlen(L, idx) > 0) return arrayFrom(L, idx, want, out);
            break;
        }
        break;
    }
    case LUA_TUSERDATA:
        if (UserBox* b = toBox(L, idx); b && b->type && b->type->isObject) {
            engine::Object* o = b->life ? b->life->object : nullptr;
            if (want == ValueType::Asset) {
                // An asset field holds its asset, so only a box that shares ownership will do.
                if (o && !b->shared) break;
                engine::AssetRef a;
                // The aliasing constructor shares the box's ownership count but points at o, so
                // the reference keeps the asset alive. A box without a live object gives an empty
                // AssetRef and still succeeds.
                if (o) a = engine::AssetRef{o->classInfo(), std::shared_ptr<engine::Object>(b->shared, o)};
                out = std::move(a);
                return true;
            }
            engine::Ref<engine::Object> r;
            if (o) r.reset(o);
            out = r;
            return true;
        }
        break;
    default: break;
    }
    // Shared exit for each case that broke out: the caller's old value is cleared before false is
    // returned.
    out = std::monostate{};
    return false;
}

void pushValue(lua_State* L, const engine::Value& v) {
    // The branches use if constexpr because the lambda is compiled once per alternative, and each
    // push is valid only for its own type.
    std::visit(
        [L](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>) lua_pushnil(L);
            else if constexpr (std::is_same_v<X, engine::Ref<engine::Object>>) pushObject(L, x.get(), nullptr);
            else if constexpr (std::is_same_v<X, engine::Color>) pushColor(L, x);
            else if constexpr (std::is_same_v<X, engine::Rect>) pushRect(L, x);
            else if constexpr (std::is_same_v<X, engine::IntArray> || std::is_same_v<X, engine::FloatArray> ||
                               std::is_same_v<X, engine::VectorArray> || std::is_same_v<X, engine::StringArray>) {
                lua_createtable(L, static_cast<int>(x.size()), 0);
                lua_Integer i = 0;
                for (const auto& e : x) {
                    // Vector elements go out with four parts, so an array read from {x=1, y=2}
                    // comes back as (1, 2, 0, 0).
                    if constexpr (std::is_same_v<X, engine::IntArray>) lua_pushinteger(L, e);
                    else if constexpr (std::is_same_v<X, engine::FloatArray>) lua_pushnumber(L, e);
                    else if constexpr (std::is_same_v<X, engine::StringArray>) lua_pushlstring(L, e.data(), e.size());
                    else Stack<glm::vec4>::push(L, e);
                    // lua_rawseti pops the element and leaves the table on top; incrementing first
                    // puts the first element at index 1.
                    lua_rawseti(L, -2, ++i);
                }
            } else if constexpr (std::is_same_v<X, engine::AssetRef>) {
                // An empty asset reference becomes nil, which toValue reads back as an empty
                // Value, not as an AssetRef.
                if (engine::Object* o = x.get()) pushShared(L, x.object, o, nullptr, true);
                else lua_pushnil(L);
            } else Stack<X>::push(L, x);
        },
        v);
}

void Stack<std::any>::push(lua_State* L, const std::any& v) { pushAny(L, v); }
// Raises no type error, since toAny has a result for each kind of value.
std::any Stack<std::any>::check(lua_State* L, int idx) { return toAny(L, idx); }

void Stack<engine::Value>::push(lua_State* L, const engine::Value& v) { pushValue(L, v); }
engine::Value Stack<engine::Value>::check(lua_State* L, int idx) {
    engine::Value v;
    // No wanted type is passed, so the value's own shape decides. argError raises a Lua error and
    // does not return, so v is handed back only after a successful conversion.
    if (!toValue(L, idx, v)) argError(L, idx, "nil, boolean, number, string, vector, colour, rectangle, array or engine object");
    return v;
}
bool Stack<engine::Value>::is(lua_State* L, int idx) {
    engine::Value v;
    // Runs the full conversion and drops the result, so it agrees with check() but costs as much,
    // including a walk over a whole array.
    return toValue(L, idx, v);
}

}  // namespace luabind
