// The "pb" Lua module: protocol buffers on libprotobuf's descriptor pool and dynamic messages.
// Each state has its own pool, filled by pb.load from serialized FileDescriptorSets.
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include "luabind/Modules.h"

namespace luabind {

namespace {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

// Converts between Lua tables and protobuf bytes for message types known only at run time. A
// script first gives load a serialized descriptor set, which fills the state's pool; encode and
// decode then find a type by name, create a dynamic message from the pool's factory and walk it by
// reflection. Going in, fill and setValue recurse through the table; coming out, pushMessage and
// pushField recurse through the message. Bad descriptors make load return false and a text, while
// encode and decode raise Lua errors. The variable's address, not its value, is the pool's
// registry key.
char kPoolKey = 0;

// The factory builds prototypes from the pool's descriptors, so the pool is declared first:
// members die in reverse order, and the factory has to go before the descriptors it uses.
struct Pool {
    gp::DescriptorPool pool;
    gp::DynamicMessageFactory factory{&pool};
};

int poolGc(lua_State* L) {
    static_cast<Pool*>(lua_touserdata(L, 1))->~Pool();
    return 0;
}

Pool& pool(lua_State* L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kPoolKey) == LUA_TUSERDATA) {
        auto* p = static_cast<Pool*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return *p;
    }
    lua_pop(L, 1);
    // Builds the object inside Lua's own block. The metatable with __gc follows after
    // construction, so the collector can't run the destructor on raw memory.
    auto* p = new (lua_newuserdatauv(L, sizeof(Pool), 0)) Pool();
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, poolGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    // Anchors the userdata in the registry; otherwise the collector could destroy the pool while
    // its descriptors are in use, and the next call would build an empty one.
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kPoolKey);
    return *p;
}

// Joins all problems of one file into a single line: two errors come out as "a.proto: M.x: first;
// a.proto: M.y: second".
struct Collector : gp::DescriptorPool::ErrorCollector {
    std::string text;
    void AddError(const std::string& file, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += file + ": " + element + ": " + message;
    }
};

int load(lua_State* L) {
    size_t n = 0;
    const char* bytes = luaL_checklstring(L, 1, &n);
    gp::FileDescriptorSet set;
    if (!set.ParseFromArray(bytes, static_cast<int>(n))) {
        lua_pushboolean(L, 0);
        lua_pushstring(L, "pb.load: not a serialized FileDescriptorSet");
        return 2;
    }
    Pool& p = pool(L);
    // A file can be built only once its imports are in the pool, so the set has to list imports
    // first. Files built before a failure stay in the pool, and a second load skips them by name
    // without comparing contents.
    for (const auto& file : set.file()) {
        if (p.pool.FindFileByName(file.name())) continue;  // loaded before
        Collector errors;
        if (!p.pool.BuildFileCollectingErrors(file, &errors)) {
            lua_pushboolean(L, 0);
            lua_pushfstring(L, "pb.load: %s", errors.text.c_str());
            return 2;
        }
    }
    lua_pushboolean(L, 1);
    return 1;
}

const gp::Descriptor* messageType(lua_State* L, const char* fn) {
    const char* name = luaL_checkstring(L, 1);
    const gp::Descriptor* d = pool(L).pool.FindMessageTypeByName(name);
    if (!d) luaL_error(L, "pb.%s: unknown message type '%s' (load its descriptor set with pb.load first)", fn, name);
    return d;
}

[[noreturn]] void fieldError(lua_State* L, const FD* f, const char* what) {
    luaL_error(L, "pb.encode: field '%s': %s", f->full_name().c_str(), what);
    __builtin_unreachable();
}

// Takes Lua integers and floats with a whole value, then applies the field's range: 3.0 gives 3,
// 3.5 is refused, and 2147483648 converts but fails the last check for an int32 field. Numeric
// strings such as "12" are refused.
int64_t integer(lua_State* L, int idx, const FD* f, int64_t lo, int64_t hi) {
    lua_Integer v = 0;
    if (lua_isinteger(L, idx)) {
        v = lua_tointeger(L, idx);
    } else if (lua_type(L, idx) == LUA_TNUMBER) {
        const double d = lua_tonumber(L, idx);
        // NaN fails the first test because it differs from itself; infinity equals its own floor,
        // so only isfinite catches it.
        if (d != std::floor(d) || !std::isfinite(d)) fieldError(L, f, "expected an integer, got a fractional number");
        // 2^63 is the first double past the int64 range; converting it or beyond is undefined.
        if (d < -0x1p63 || d >= 0x1p63) fieldError(L, f, "integer out of range");
        v = static_cast<lua_Integer>(d);
    } else {
        fieldError(L, f, (std::string("expected an integer, got ") + luaL_typename(L, idx)).c_str());
    }
    if (v < lo || v > hi) fieldError(L, f, "integer out of range");
    return v;
}

double number(lua_State* L, int idx, const FD* f) {
    if (lua_type(L, idx) != LUA_TNUMBER) fieldError(L, f, (std::string("expected a number, got ") + luaL_typename(L, idx)).c_str());
    return lua_tonumber(L, idx);
}

// The strict type test also protects traversals: lua_tolstring turns a number into a string in
// place, which for a map key would confuse the running lua_next. The explicit length keeps zero
// bytes.
std::string text(lua_State* L, int idx, const FD* f) {
    if (lua_type(L, idx) != LUA_TSTRING) fieldError(L, f, (std::string("expected a string, got ") + luaL_typename(L, idx)).c_str());
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    return std::string(s, n);
}

int enumValue(lua_State* L, int idx, const FD* f) {
    if (lua_type(L, idx) == LUA_TSTRING) {
        const gp::EnumValueDescriptor* v = f->enum_type()->FindValueByName(lua_tostring(L, idx));
        if (!v) fieldError(L, f, (std::string("unknown enum name '") + lua_tostring(L, idx) + "'").c_str());
        return v->number();
    }
    return static_cast<int>(integer(L, idx, f, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void fill(lua_State* L, int idx, gp::Message& m, int depth);

// Sets (or adds, for repeated fields) one value from the Lua value at idx.
void setValue(lua_State* L, int idx, gp::Message& m, const FD* f, bool add, int depth) {
    const gp::Reflection* r = m.GetReflection();
    constexpr int64_t i32lo = std::numeric_limits<int32_t>::min(), i32hi = std::numeric_limits<int32_t>::max();
    constexpr int64_t i64lo = std::numeric_limits<int64_t>::min(), i64hi = std::numeric_limits<int64_t>::max();
    // The switch follows the C++ type, so sint32 and sfixed32 share the int32 case and bytes
    // fields the string case. The helpers raise before the write if a value doesn't fit.
    switch (f->cpp_type()) {
    case FD::CPPTYPE_INT32: {
        auto v = static_cast<int32_t>(integer(L, idx, f, i32lo, i32hi));
        add ? r->AddInt32(&m, f, v) : r->SetInt32(&m, f, v);
        break;
    }
    case FD::CPPTYPE_INT64: {
        auto v = integer(L, idx, f, i64lo, i64hi);
        add ? r->AddInt64(&m, f, v) : r->SetInt64(&m, f, v);
        break;
    }
    case FD::CPPTYPE_UINT32: {
        auto v = static_cast<uint32_t>(integer(L, idx, f, 0, std::numeric_limits<uint32_t>::max()));
        add ? r->AddUInt32(&m, f, v) : r->SetUInt32(&m, f, v);
        break;
    }
    case FD::CPPTYPE_UINT64: {
        auto v = static_cast<uint64_t>(integer(L, idx, f, 0, i64hi));
        add ? r->AddUInt64(&m, f, v) : r->SetUInt64(&m, f, v);
        break;
    }
    case FD::CPPTYPE_DOUBLE: {
        double v = number(L, idx, f);
        add ? r->AddDouble(&m, f, v) : r->SetDouble(&m, f, v);
        break;
    }
    case FD::CPPTYPE_FLOAT: {
        auto v = static_cast<float>(number(L, idx, f));
        add ? r->AddFloat(&m, f, v) : r->SetFloat(&m, f, v);
        break;
    }
    case FD::CPPTYPE_BOOL: {
        if (!lua_isboolean(L, idx)) fieldError(L, f, (std::string("expected a boolean, got ") + luaL_typename(L, idx)).c_str());
        bool v = lua_toboolean(L, idx) != 0;
        add ? r->AddBool(&m, f, v) : r->SetBool(&m, f, v);
        break;
    }
    case FD::CPPTYPE_STRING: {
        std::string v = text(L, idx, f);
        add ? r->AddString(&m, f, std::move(v)) : r->SetString(&m, f, std::move(v));
        break;
    }
    case FD::CPPTYPE_ENUM: {
        int v = enumValue(L, idx, f);
        add ? r->AddEnumValue(&m, f, v) : r->SetEnumValue(&m, f, v);
        break;
    }
    case FD::CPPTYPE_MESSAGE: {
        if (!lua_istable(L, idx)) fieldError(L, f, (std::string("expected a table, got ") + luaL_typename(L, idx)).c_str());
        // MutableMessage marks the field as present even for an empty table, so {} is encoded as
        // an empty message and differs from a missing key.
        gp::Message* sub = add ? r->AddMessage(&m, f) : r->MutableMessage(&m, f);
        fill(L, idx, *sub, depth + 1);
        break;
    }
    }
}

void fill(lua_State* L, int idx, gp::Message& m, int depth) {
    // The top message has depth 0, so 100 still passes and 101 raises. A table containing itself
    // would otherwise recurse until the stack ran out.
    if (depth > 100) luaL_error(L, "pb.encode: message nesting deeper than 100 levels (a cycle?)");
    luaL_checkstack(L, 8, "pb.encode");
    // A relative index such as -1 would mean another slot as soon as the nil below is pushed.
    idx = lua_absindex(L, idx);
    const gp::Descriptor* d = m.GetDescriptor();
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        // Has to precede lua_tostring, which would rewrite a numeric key in place and break the
        // traversal.
        if (lua_type(L, -2) != LUA_TSTRING)
            luaL_error(L, "pb.encode: %s: field keys must be strings, got %s", d->full_name().c_str(), luaL_typename(L, -2));
        const char* key = lua_tostring(L, -2);
        const FD* f = d->FindFieldByName(key);
        if (!f) luaL_error(L, "pb.encode: %s has no field '%s'", d->full_name().c_str(), key);
        const int v = lua_gettop(L);
        if (f->is_map()) {
            if (!lua_istable(L, v)) fieldError(L, f, "expected a table (map)");
            const FD* kf = f->message_type()->map_key();
            const FD* vf = f->message_type()->map_value();
            lua_pushnil(L);
            while (lua_next(L, v)) {
                // Reflection shows a map as a repeated field of entry messages, each with a key
                // and a value field.
                gp::Message* entry = m.GetReflection()->AddMessage(&m, f);
                setValue(L, -2, *entry, kf, false, depth);
                setValue(L, -1, *entry, vf, false, depth);
                lua_pop(L, 1);
            }
        } else if (f->is_repeated()) {
            if (!lua_istable(L, v)) fieldError(L, f, "expected a table (repeated field)");
            // Only positions 1 to n are read; other keys are ignored and an empty table adds
            // nothing. A nil inside that span raises a type error in setValue.
            const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, v));
            for (lua_Integer i = 1; i <= n; ++i) {
                lua_rawgeti(L, v, i);
                setValue(L, -1, m, f, true, depth);
                lua_pop(L, 1);
            }
        } else {
            setValue(L, v, m, f, false, depth);
        }
        lua_pop(L, 1);
    }
}

void pushMessage(lua_State* L, const gp::Message& m);

void pushField(lua_State* L, const gp::Message& m, const FD* f, int index) {
    const gp::Reflection* r = m.GetReflection();
    // An index of -1 reads a singular field, 0 and up an element of a repeated one. Each case
    // pushes one value, which the callers' stack indices rely on.
    const bool rep = index >= 0;
    switch (f->cpp_type()) {
    case FD::CPPTYPE_INT32: lua_pushinteger(L, rep ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f)); break;
    case FD::CPPTYPE_INT64: lua_pushinteger(L, rep ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f)); break;
    case FD::CPPTYPE_UINT32: lua_pushinteger(L, rep ? r->GetRepeatedUInt32(m, f, index) : r->GetUInt32(m, f)); break;
    case FD::CPPTYPE_UINT64:
        lua_pushinteger(L, static_cast<lua_Integer>(rep ? r->GetRepeatedUInt64(m, f, index) : r->GetUInt64(m, f)));
        break;
    case FD::CPPTYPE_DOUBLE: lua_pushnumber(L, rep ? r->GetRepeatedDouble(m, f, index) : r->GetDouble(m, f)); break;
    case FD::CPPTYPE_FLOAT: lua_pushnumber(L, rep ? r->GetRepeatedFloat(m, f, index) : r->GetFloat(m, f)); break;
    case FD::CPPTYPE_BOOL: lua_pushboolean(L, rep ? r->GetRepeatedBool(m, f, index) : r->GetBool(m, f)); break;
    case FD::CPPTYPE_STRING: {
        std::string s = rep ? r->GetRepeatedString(m, f, index) : r->GetString(m, f);
        lua_pushlstring(L, s.data(), s.size());
        break;
    }
    case FD::CPPTYPE_ENUM: {
        const int v = rep ? r->GetRepeatedEnumValue(m, f, index) : r->GetEnumValue(m, f);
        // A number the enum doesn't declare is pushed as it is; enumValue accepts both forms, so
        // the result can go back into encode.
        if (const gp::EnumValueDescriptor* e = f->enum_type()->FindValueByNumber(v)) lua_pushstring(L, e->name().c_str());
        else lua_pushinteger(L, v);
        break;
    }
    case FD::CPPTYPE_MESSAGE: pushMessage(L, rep ? r->GetRepeatedMessage(m, f, index) : r->GetMessage(m, f)); break;
    }
}

// Every singular scalar field (its default when unset), present messages and oneof members,
// repeated fields as arrays and maps as tables.
void pushMessage(lua_State* L, const gp::Message& m) {
    luaL_checkstack(L, 8, "pb.decode");
    const gp::Descriptor* d = m.GetDescriptor();
    const gp::Reflection* r = m.GetReflection();
    lua_createtable(L, 0, d->field_count());
    for (int i = 0; i < d->field_count(); ++i) {
        const FD* f = d->field(i);
        // Map fields also answer true to is_repeated, so this test has to come first. Of two
        // entries with the same key, the later one stays.
        if (f->is_map()) {
            lua_newtable(L);
            const int n = r->FieldSize(m, f);
            for (int j = 0; j < n; ++j) {
                const gp::Message& entry = r->GetRepeatedMessage(m, f, j);
                pushField(L, entry, f->message_type()->map_key(), -1);
                pushField(L, entry, f->message_type()->map_value(), -1);
                lua_rawset(L, -3);
            }
        } else if (f->is_repeated()) {
            const int n = r->FieldSize(m, f);
            lua_createtable(L, n, 0);
            for (int j = 0; j < n; ++j) {
                pushField(L, m, f, j);
                lua_rawseti(L, -2, j + 1);
            }
        } else if ((f->cpp_type() == FD::CPPTYPE_MESSAGE || f->containing_oneof()) && !r->HasField(m, f)) {
            // The key stays nil in the result. Reading an unset message would yield its default
            // instance, and for a type that contains itself that would recurse without end. Proto3
            // optional fields count as oneof members here, so they are left out too when unset.
            continue;
        } else {
            pushField(L, m, f, -1);
        }
        lua_setfield(L, -2, f->name().c_str());
    }
}

int encode(lua_State* L) {
    const gp::Descriptor* d = messageType(L, "encode");
    luaL_checktype(L, 2, LUA_TTABLE);
    // The factory owns the prototype, the caller the message made by New, which has to be
    // destroyed before the pool is.
    std::unique_ptr<gp::Message> m(pool(L).factory.GetPrototype(d)->New());
    fill(L, 2, *m, 0);
    std::string out;
    if (!m->SerializeToString(&out)) return luaL_error(L, "pb.encode: %s could not be serialized", d->full_name().c_str());
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int decode(lua_State* L) {
    const gp::Descriptor* d = messageType(L, "decode");
    size_t n = 0;
    const char* bytes = luaL_checklstring(L, 2, &n);
    std::unique_ptr<gp::Message> m(pool(L).factory.GetPrototype(d)->New());
    // Fails on malformed bytes and on missing proto2 required fields. Empty input is valid and
    // gives a message with nothing set.
    if (!m->ParseFromArray(bytes, static_cast<int>(n)))
        return luaL_error(L, "pb.decode: the bytes are not a valid %s", d->full_name().c_str());
    pushMessage(L, *m);
    return 1;
}

}  // namespace

int openPb(lua_State* L) {
    const luaL_Reg fns[] = {{"load", load}, {"encode", encode}, {"decode", decode}, {nullptr, nullptr}};
    luaL_newlib(L, fns);
    return 1;
}

}  // namespace luabind
