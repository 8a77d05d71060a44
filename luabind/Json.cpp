// The "rapidjson" Lua module: encode/decode on RapidJSON. Tables made by decode, and tables
// passed through rapidjson.array / rapidjson.object, carry a marker metatable so that empty
// arrays and objects keep their kind; an unmarked table is an array when it is a non-empty
// sequence 1..n, else an object. Integers and floats stay apart both ways.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/io/JsonParse.h"
#include "luabind/Modules.h"

namespace luabind {

namespace {

// Only the addresses of these three variables matter, their values are never read. They must stay
// separate objects: decode and the module's null field push the same kNull address, which is why a
// decoded null compares equal to rapidjson.null.
char kNull = 0;       // light userdata address: rapidjson.null
char kArrayMeta = 0;  // registry keys of the two marker metatables
char kObjectMeta = 0;
// What decode accepts, encode writes: a decoded value always encodes again.
constexpr int kMaxDepth = engine::kJsonMaxDepth;

// Pushes exactly one value, the marker metatable for this key. Each state builds its own on first
// use and keeps it in the registry, so all tables of one kind share it.
void pushMarker(lua_State* L, const char* key, const char* kind) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, key) == LUA_TTABLE) return;
    // The failed lookup left a nil on the stack; without this pop the caller would find it under
    // the metatable.
    lua_pop(L, 1);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, kind);
    lua_setfield(L, -2, "__jsontype");
    // rawsetp pops the value it stores, so a copy goes to the registry and the original stays for
    // the caller.
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, key);
}

// "array", "object" or nullptr from a table's marker.
const char* markerOf(lua_State* L, int idx) {
    // Without a metatable nothing has been pushed, so this early return needs no pop.
    if (!lua_getmetatable(L, idx)) return nullptr;
    const char* kind = nullptr;
    if (lua_getfield(L, -1, "__jsontype") == LUA_TSTRING) {
        const char* s = lua_tostring(L, -1);
        // Gives back a string literal instead of Lua's own pointer, which need not stay valid once
        // the field is popped. Only the first letter is looked at.
        kind = (s[0] == 'a') ? "array" : (s[0] == 'o') ? "object" : nullptr;
    }
    lua_pop(L, 2);
    return kind;
}

// Tells whether the keys are exactly 1..n. All keys must be integers within that range and there
// must be n of them; as table keys are unique, that leaves no gaps. {10, 20, x=1} has n = 2 but
// fails at "x". The index must be absolute, because the walk pushes onto the stack.
bool isSequence(lua_State* L, int idx, lua_Integer& n) {
    n = static_cast<lua_Integer>(lua_rawlen(L, idx));
    if (n == 0) return false;
    lua_Integer count = 0;
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        // Drops the value and keeps the key, which lua_next needs to go on.
        lua_pop(L, 1);
        if (!lua_isinteger(L, -1)) {
            // Leaving the loop early means the key is still on the stack and has to be popped by
            // hand.
            lua_pop(L, 1);
            return false;
        }
        const lua_Integer k = lua_tointeger(L, -1);
        if (k < 1 || k > n) {
            lua_pop(L, 1);
            return false;
        }
        ++count;
    }
    // Catches holes: if the length of {1, nil, 3} is reported as 3, only two keys are counted, so
    // the table is written as an object.
    return count == n;
}

// Walks a Lua value depth first and feeds it to a RapidJSON writer, with value and table calling
// each other for nested data. Each call leaves the Lua stack as it found it, so the loops in table
// can rely on their keys staying in place.
template <class Writer>
struct Encoder {
    lua_State* L;
    Writer& w;
    bool sortKeys;

    // luaL_error never returns but is declared to return int, so the unreachable mark is what lets
    // this function be noreturn. The error unwinds as a C++ exception, which frees the strings and
    // vectors of the frames above.
    [[noreturn]] void fail(const std::string& what) { luaL_error(L, "rapidjson.encode: %s", what.c_str()); __builtin_unreachable(); }

    void value(int idx, int depth) {
        // The outermost value has depth 0 and each nested table adds one. This is also what ends a
        // table that contains itself, which would otherwise recurse without limit.
        if (depth > kMaxDepth) fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels (a cycle?)");
        switch (lua_type(L, idx)) {
        case LUA_TNIL: w.Null(); break;
        case LUA_TBOOLEAN: w.Bool(lua_toboolean(L, idx) != 0); break;
        case LUA_TNUMBER:
            if (lua_isinteger(L, idx)) {
                w.Int64(lua_tointeger(L, idx));
            } else {
                const double d = lua_tonumber(L, idx);
                // JSON has no notation for NaN or infinity, so they are refused here before the
                // writer sees them.
                if (!std::isfinite(d)) fail("number is not finite (NaN or infinity)");
                w.Double(d);
            }
            break;
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            w.String(s, static_cast<rapidjson::SizeType>(n));
            break;
        }
        case LUA_TLIGHTUSERDATA:
            // Only the address of kNull stands for null; other light userdata is an error. As fail
            // does not return, control cannot run on into the table case.
            if (lua_touserdata(L, idx) == &kNull) {
                w.Null();
                break;
            }
            fail("cannot encode a light userdata");
        case LUA_TTABLE: table(idx, depth); break;
        default: fail(std::string("cannot encode a ") + luaL_typename(L, idx));
        }
    }

    void table(int idx, int depth) {
        // Callers pass -1, which would point at something else after the first push.
        idx = lua_absindex(L, idx);
        // Nested tables keep their slots in use while inner ones are written, so every level asks
        // for room of its own.
        luaL_checkstack(L, 6, "rapidjson.encode");
        const char* marker = markerOf(L, idx);
        lua_Integer n = 0;
        const bool seq = isSequence(L, idx, n);
        // A marker outranks the contents. A marked array {1, 2, x=3} is written as [1,2], without
        // x, and a marked object {5, 6} as {"1":5,"2":6}. An empty table without a marker becomes
        // {}.
        const bool asArray = marker ? marker[0] == 'a' : seq;
        if (asArray) {
            w.StartArray();
            n = static_cast<lua_Integer>(lua_rawlen(L, idx));
            for (lua_Integer i = 1; i <= n; ++i) {
                // A hole in a marked array reads as nil and is written as null, so later elements
                // keep their positions.
                lua_rawgeti(L, idx, i);
                value(-1, depth + 1);
                lua_pop(L, 1);
            }
            w.EndArray();
            return;
        }
        // Object: keys in table order, or sorted.
        std::vector<std::string> keys;
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            lua_pop(L, 1);
            keys.push_back(keyString(-1));
        }
        // Orders by the text of the keys, not by number: 1, 2 and 10 come out as "1", "10", "2".
        if (sortKeys) std::sort(keys.begin(), keys.end());
        w.StartObject();
        if (sortKeys) {
            // Keys were stringified; read each back by its original form.
            std::vector<std::pair<std::string, int>> order;
            lua_newtable(L);  // string key -> original key
            const int map = lua_gettop(L);
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                lua_pop(L, 1);
                std::string k = keyString(-1);
                lua_pushlstring(L, k.data(), k.size());
                lua_pushvalue(L, -2);
                lua_rawset(L, map);
            }
            for (const std::string& k : keys) {
                w.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
                lua_pushlstring(L, k.data(), k.size());
                // Two lookups replace the top of the stack in turn: the text "10" becomes the
                // original integer key 10, and that becomes the value stored under it. Looking up
                // the text directly would miss integer keys.
                lua_rawget(L, map);
                lua_rawget(L, idx);
                value(-1, depth + 1);
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        } else {
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                // The value is on top here, so the key is at -2; popping only the value leaves the
                // key for lua_next.
                std::string k = keyString(-2);
                w.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
                value(-1, depth + 1);
                lua_pop(L, 1);
            }
        }
        w.EndObject();
    }

    std::string keyString(int idx) {
        if (lua_type(L, idx) == LUA_TSTRING) {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            return std::string(s, n);
        }
        if (lua_type(L, idx) == LUA_TNUMBER) {
            if (lua_isinteger(L, idx)) return std::to_string(lua_tointeger(L, idx));
            lua_pushvalue(L, idx);
            std::string s = lua_tostring(L, -1);  // converts a copy, not the iteration key
            lua_pop(L, 1);
            return s;
        }
        fail(std::string("object key of type ") + luaL_typename(L, idx) + " (keys must be strings or numbers)");
    }
};

// Follows Lua truth: a missing options table or field is false, but 0 and "" count as true.
bool optionFlag(lua_State* L, int opts, const char* name) {
    if (!lua_istable(L, opts)) return false;
    lua_getfield(L, opts, name);
    const bool on = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return on;
}

int encode(lua_State* L) {
    // An explicit nil is accepted and encodes as null; only a call without arguments fails.
    luaL_checkany(L, 1);
    if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TTABLE);
    const bool pretty = optionFlag(L, 2, "pretty");
    const bool sortKeys = optionFlag(L, 2, "sort_keys");
    rapidjson::StringBuffer buf;
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
        w.SetIndent(' ', 4);
        Encoder<decltype(w)>{L, w, sortKeys}.value(1, 0);
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        Encoder<decltype(w)>{L, w, sortKeys}.value(1, 0);
    }
    lua_pushlstring(L, buf.GetString(), buf.GetSize());
    return 1;
}

// Pushes exactly one Lua value for each JSON value, which the array and object cases rely on when
// they store the element straight after the recursive call.
void pushJson(lua_State* L, const rapidjson::Value& v) {
    luaL_checkstack(L, 4, "rapidjson.decode");
    switch (v.GetType()) {
    // A Lua nil would remove the member or leave a hole; the light userdata keeps [1,null,3] at
    // length 3.
    case rapidjson::kNullType: lua_pushlightuserdata(L, const_cast<char*>(&kNull)); break;
    case rapidjson::kFalseType: lua_pushboolean(L, 0); break;
    case rapidjson::kTrueType: lua_pushboolean(L, 1); break;
    case rapidjson::kStringType: lua_pushlstring(L, v.GetString(), v.GetStringLength()); break;
    case rapidjson::kNumberType:
        // 5 becomes a Lua integer and 5.0 a float. A whole number outside the int64 range, such as
        // 9223372036854775808, falls to the float branch and may lose digits.
        if (v.IsInt64()) lua_pushinteger(L, v.GetInt64());
        else lua_pushnumber(L, v.GetDouble());
        break;
    case rapidjson::kArrayType: {
        lua_createtable(L, static_cast<int>(v.Size()), 0);
        lua_Integer i = 1;
        for (const auto& e : v.GetArray()) {
            pushJson(L, e);
            lua_rawseti(L, -2, i++);
        }
        pushMarker(L, &kArrayMeta, "array");
        lua_setmetatable(L, -2);
        break;
    }
    case rapidjson::kObjectType: {
        lua_createtable(L, 0, static_cast<int>(v.MemberCount()));
        for (const auto& m : v.GetObject()) {
            lua_pushlstring(L, m.name.GetString(), m.name.GetStringLength());
            pushJson(L, m.value);
            // If a name occurs twice in the object, the later member overwrites the earlier one.
            lua_rawset(L, -3);
        }
        pushMarker(L, &kObjectMeta, "object");
        lua_setmetatable(L, -2);
        break;
    }
    }
}

int decode(lua_State* L) {
    size_t n = 0;
    const char* text = luaL_checklstring(L, 1, &n);
    rapidjson::Document doc;
    // A parse failure becomes a Lua error with the reason and offset, before anything has been
    // pushed.
    if (auto parsed = engine::parseJson(std::string_view(text, n), doc); !parsed)
        return luaL_error(L, "rapidjson.decode: %s (at offset %d)", parsed.reason.c_str(), static_cast<int>(parsed.offset));
    pushJson(L, doc);
    return 1;
}

// Gives the table argument (a new one when none) the marker metatable and returns it.
int markTable(lua_State* L, const char* markerKey, const char* kind) {
    if (lua_isnoneornil(L, 1)) lua_newtable(L);
    luaL_checktype(L, 1, LUA_TTABLE);
    // Drops extra arguments so that the table is the top value and thus the result. The caller's
    // own table is marked in place, not copied, and any metatable it had is replaced.
    lua_settop(L, 1);
    pushMarker(L, markerKey, kind);
    lua_setmetatable(L, 1);
    return 1;
}

int markArray(lua_State* L) { return markTable(L, &kArrayMeta, "array"); }
int markObject(lua_State* L) { return markTable(L, &kObjectMeta, "object"); }

}  // namespace

// Leaves the module table on the stack as the single result, in the form require expects from an
// opener.
int openRapidJson(lua_State* L) {
    const luaL_Reg fns[] = {{"encode", encode}, {"decode", decode}, {"array", markArray}, {"object", markObject}, {nullptr, nullptr}};
    luaL_newlib(L, fns);
    lua_pushlightuserdata(L, const_cast<char*>(&kNull));
    lua_setfield(L, -2, "null");
    return 1;
}

}  // namespace luabind
