// Lua-facing type names of C++ parameter and result types, for the API reference: read only
// when the reference is written, so the export's call paths carry none of it.
#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "luabind/Core.h"

namespace engine {
template <class T>
class Listener;
template <class T>
class Ref;
}  // namespace engine

namespace luabind {

// Declarations are enough here: these types are only compared or matched as template arguments,
// never used by value.
class LuaRef;
class LuaTable;
class LuaFunction;
struct ClassArg;
struct TypeArg;

// A member's shape: parameter types (self excluded) and the result type ("" for none).
struct Signature {
    std::vector<std::string> params;
    std::string result;
    std::vector<std::string> names;  // parameter names where the declaration gives them
};
using DescribeFn = void (*)(Signature&);
using TypeNameFn = std::string (*)();

namespace describe {

// Only declared at this point so that nameOf can refer to it; the definitions follow and call
// nameOf again for their element types.
template <class T>
struct Name;

// Drops references and outer const first, so const std::string& and std::string both give
// "string". A pointee's const stays, which is what lets const char* match below.
template <class T>
std::string nameOf() {
    return Name<std::remove_cvref_t<T>>::get();
}

// An exported class by its TypeInfo name; "any" for one never exported.
template <class C>
std::string className() {
    // const is removed because typeInfoOf<const C> would be a separate TypeInfo that the export of
    // C never marks. Asking about an unknown type still creates its entry, with exported left
    // false.
    const TypeInfo& t = typeInfoOf<std::remove_cv_t<C>>();
    // Read at call time, so a class described before its export gives "any". A name of
    // "TextBeat.RichTextBeat" becomes "Host.TextBeat.RichTextBeat".
    return t.exported && !t.name.empty() ? "Host." + t.name : "any";
}

template <class T>
struct Name {
    // The order of tests matters: bool is also integral, and strings, vectors and the Lua handle
    // types are also classes, so each must be caught before the broader test that would take it.
    static std::string get() {
        if constexpr (std::is_void_v<T>) return "";
        else if constexpr (std::is_same_v<T, bool>) return "boolean";
        else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) return "integer";
        else if constexpr (std::is_floating_point_v<T>) return "number";
        else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                           std::is_same_v<T, const char*>)
            return "string";
        else if constexpr (std::is_same_v<T, glm::vec2>) return "Host.Vector2";
        else if constexpr (std::is_same_v<T, glm::vec3>) return "Host.Vector3";
        else if constexpr (std::is_same_v<T, glm::vec4>) return "Host.Vector4";
        else if constexpr (std::is_same_v<T, glm::quat>) return "Host.Quaternion";
        else if constexpr (std::is_same_v<T, engine::Color>) return "Host.Color";
        else if constexpr (std::is_same_v<T, engine::Rect>) return "Host.Rect";
        else if constexpr (std::is_same_v<T, ClassArg>) return "table";
        else if constexpr (std::is_same_v<T, TypeArg>) return "table|string|nil";
        else if constexpr (std::is_same_v<T, LuaTable>) return "table";
        else if constexpr (std::is_same_v<T, LuaFunction>) return "function";
        else if constexpr (std::is_same_v<T, LuaRef> || std::is_same_v<T, std::any> || std::is_same_v<T, engine::Value>)
            return "any";
        else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>)
            return className<std::remove_pointer_t<T>>();
        else if constexpr (std::is_class_v<T>) return className<T>();
        else return "any";
    }
};
// Without this the pointer itself would count as a class and be looked up instead of T.
template <class T>
struct Name<std::shared_ptr<T>> {
    static std::string get() { return className<T>(); }
};
template <class T>
struct Name<engine::Ref<T>> {
    static std::string get() { return className<T>(); }
};
template <class T>
struct Name<std::optional<T>> {
    static std::string get() { return nameOf<T>() + "?"; }
};
// Suffixes nest from the inside out: a vector of optional ints reads "integer?[]".
template <class T>
struct Name<std::vector<T>> {
    static std::string get() { return nameOf<T>() + "[]"; }
};
// Matches maps with the default ordering only; one with its own comparator is handled as a plain
// class.
template <class K, class V>
struct Name<std::map<K, V>> {
    static std::string get() { return "table<" + nameOf<K>() + ", " + nameOf<V>() + ">"; }
};
// A function taking int and std::string and returning nothing gives "fun(p1: integer, p2:
// string)"; one returning bool without parameters gives "fun(): boolean".
template <class R, class... A>
struct Name<std::function<R(A...)>> {
    static std::string get() {
        std::string s = "fun(";
        int i = 0;
        [[maybe_unused]] auto add = [&](const std::string& type) {
            // Tests the count before raising it, so the first parameter gets no comma and
            // numbering starts at p1.
            if (i++) s += ", ";
            s += "p" + std::to_string(i) + ": " + type;
        };
        (add(nameOf<A>()), ...);
        s += ")";
        if constexpr (!std::is_void_v<R>) s += ": " + nameOf<R>();
        return s;
    }
};
template <class T>
struct Name<engine::Listener<T>> {
    static std::string get() { return "function"; }
};

// The comma fold runs left to right, keeping the declared order. Parameters are appended while the
// result is overwritten, so s should start with empty params; names is left alone.
template <class Tuple, class R, size_t... I>
void fillIndexed(Signature& s, std::index_sequence<I...>) {
    (s.params.push_back(nameOf<std::tuple_element_t<I, Tuple>>()), ...);
    s.result = nameOf<R>();
}
// Tuple serves only as a type list and is never constructed, so it may hold references.
template <class Tuple, class R>
void fill(Signature& s) {
    fillIndexed<Tuple, R>(s, std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

}  // namespace describe
}  // namespace luabind
