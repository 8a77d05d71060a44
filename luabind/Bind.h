// Compile-time glue that turns C++ functions, member functions, lambdas and data members into
// lua_CFunctions: argument reading, overload tests, result pushing, and C++ failures turned
// into Lua errors naming the function. Function pointers are template arguments where given
// so; other callables live in storage reached through the closure's second upvalue.
#pragma once
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "luabind/Convert.h"
#include "luabind/Listener.h"
#include "luabind/Stack.h"

namespace luabind {

// ---- function traits ---------------------------------------------------------------------

template <class F>
struct FnTraits : FnTraits<decltype(&std::remove_cvref_t<F>::operator())> {
    static constexpr bool isMember = false;  // a callable object: its first parameter is self for methods
};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
    using Class = void;
    static constexpr bool isMember = false;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class... A>
struct FnTraits<R(A...)> : FnTraits<R (*)(A...)> {};
#define LUABIND_MEMBER_TRAITS(QUAL)                    \
    template <class R, class C, class... A>            \
    struct FnTraits<R (C::*)(A...) QUAL> {             \
        using Result = R;                              \
        using Args = std::tuple<A...>;                 \
        using Class = C;                               \
        static constexpr bool isMember = true;         \
    };
LUABIND_MEMBER_TRAITS()
LUABIND_MEMBER_TRAITS(const)
LUABIND_MEMBER_TRAITS(noexcept)
LUABIND_MEMBER_TRAITS(const noexcept)
LUABIND_MEMBER_TRAITS(&)
LUABIND_MEMBER_TRAITS(const&)
#undef LUABIND_MEMBER_TRAITS

template <class Tuple>
struct TupleTail;
template <>
struct TupleTail<std::tuple<>> {
    using Head = void;
    using type = std::tuple<>;
};
template <class H, class... T>
struct TupleTail<std::tuple<H, T...>> {
    using Head = H;
    using type = std::tuple<T...>;
};

namespace detail {

// Raises the Lua error for a C++ exception; kept out of line so the call path stays small.
[[noreturn, gnu::cold, gnu::noinline]] void raiseException(lua_State* L, const std::exception& e);

// Runs body; a C++ exception becomes a Lua error "<function>: <what>". Lua's own errors pass.
template <class Body>
int guarded(lua_State* L, Body&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        raiseException(L, e);
    }
}

template <class P>
constexpr bool isOptionalArg = requires { typename std::remove_cvref_t<P>::value_type; } &&
                               std::is_same_v<std::remove_cvref_t<P>,
                                              std::optional<typename std::remove_cvref_t<P>::value_type>>;

// Whether the arguments from `first` on fit the parameter list (count and types).
template <class Tuple, size_t... I>
bool argsMatch(lua_State* L, int first, std::index_sequence<I...>) {
    constexpr int n = static_cast<int>(sizeof...(I));
    const int given = lua_gettop(L) - first + 1;
    if (given > n) return false;
    if (given < n) {
        // Missing trailing arguments are acceptable only for parameters that take none.
        bool ok = true;
        ((ok = ok && (static_cast<int>(I) < given || ArgOf<std::tuple_element_t<I, Tuple>>::is(L, first + static_cast<int>(I)))), ...);
        if (!ok) return false;
    }
    return (ArgOf<std::tuple_element_t<I, Tuple>>::is(L, first + static_cast<int>(I)) && ...);
}
template <class Tuple>
bool argsMatchAll(lua_State* L, int first) {
    return argsMatch<Tuple>(L, first, std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

// Calls f(prefix..., args read from `first`) and pushes the result; returns the result count.
template <class Tuple, class F, size_t... I, class... Prefix>
int callWith(lua_State* L, int first, F&& f, std::index_sequence<I...>, Prefix&&... prefix) {
    using R = decltype(std::invoke(f, std::forward<Prefix>(prefix)..., ArgOf<std::tuple_element_t<I, Tuple>>::check(L, first + static_cast<int>(I))...));
    if constexpr (std::is_void_v<R>) {
        std::invoke(f, std::forward<Prefix>(prefix)..., ArgOf<std::tuple_element_t<I, Tuple>>::check(L, first + static_cast<int>(I))...);
        return 0;
    } else {
        pushCallResult<R>(L, std::invoke(f, std::forward<Prefix>(prefix)..., ArgOf<std::tuple_element_t<I, Tuple>>::check(L, first + static_cast<int>(I))...));
        return 1;
    }
}

template <class T, class SelfParam>
decltype(auto) selfAs(lua_State* L) {
    T* self = checkInstance<T>(L, 1, false);
    using S = std::remove_cvref_t<SelfParam>;
    if constexpr (std::is_pointer_v<S>) return self;
    else return static_cast<SelfParam>(*self);
}

// The C++ argument list of a callable used as method of T, and how self is passed.
template <class T, class F>
struct MethodShape {
    using Traits = FnTraits<F>;
    static constexpr bool member = Traits::isMember;
    using Params = std::conditional_t<member, typename Traits::Args, typename TupleTail<typename Traits::Args>::type>;
};
template <class T, class F>
struct SelfParamOf {
    using type = typename TupleTail<typename FnTraits<F>::Args>::Head;
};

template <class T, class F>
int invokeMethod(lua_State* L, const F& f) {
    using Shape = MethodShape<T, F>;
    using Params = typename Shape::Params;
    return guarded(L, [&] {
        if constexpr (Shape::member) {
            T* self = checkInstance<T>(L, 1, false);
            return callWith<Params>(L, 2, f, std::make_index_sequence<std::tuple_size_v<Params>>{}, self);
        } else {
            using SP = typename SelfParamOf<T, F>::type;
            return callWith<Params>(L, 2, f, std::make_index_sequence<std::tuple_size_v<Params>>{}, selfAs<T, SP>(L));
        }
    });
}

template <class F>
int invokeFree(lua_State* L, const F& f, int first) {
    using Params = typename FnTraits<F>::Args;
    return guarded(L, [&] { return callWith<Params>(L, first, f, std::make_index_sequence<std::tuple_size_v<Params>>{}); });
}

// A held callable; a lambda without captures needs no storage lookup.
template <class F>
decltype(auto) stored(lua_State* L) {
    if constexpr (std::is_empty_v<F> && std::is_default_constructible_v<F>) return F{};
    else return *static_cast<const F*>(lua_touserdata(L, lua_upvalueindex(2)));
}

}  // namespace detail

// ---- thunks: the lua_CFunctions the export installs ---------------------------------------

// Method given as a template argument: obj:Name(args...).
template <class T, auto M>
struct MethodThunk {
    static int call(lua_State* L) { return detail::invokeMethod<T>(L, M); }
    static bool matches(lua_State* L) {
        return isInstance(L, 1, &typeInfoOf<T>()) &&
               detail::argsMatchAll<typename detail::MethodShape<T, decltype(M)>::Params>(L, 2);
    }
};
// Method held in storage (member pointer or a callable whose first parameter is self).
template <class T, class F>
struct StoredMethodThunk {
    static int call(lua_State* L) { return detail::invokeMethod<T>(L, detail::stored<F>(L)); }
    static bool matches(lua_State* L) {
        return isInstance(L, 1, &typeInfoOf<T>()) &&
               detail::argsMatchAll<typename detail::MethodShape<T, F>::Params>(L, 2);
    }
};
// Free or static function as a template argument: Host.Name(args...) / Host.Class.Name(args...).
template <auto F>
struct FreeThunk {
    static int call(lua_State* L) {
        if (lua_gettop(L) > static_cast<int>(std::tuple_size_v<typename FnTraits<decltype(F)>::Args>)) [[unlikely]]
            checkStaticCallForm(L);
        return detail::invokeFree(L, F, 1);
    }
    static bool matches(lua_State* L) { return detail::argsMatchAll<typename FnTraits<decltype(F)>::Args>(L, 1); }
};
template <class F>
struct StoredFreeThunk {
    static int call(lua_State* L) {
        if (lua_gettop(L) > static_cast<int>(std::tuple_size_v<typename FnTraits<F>::Args>)) [[unlikely]]
            checkStaticCallForm(L);
        return detail::invokeFree(L, detail::stored<F>(L), 1);
    }
    static bool matches(lua_State* L) { return detail::argsMatchAll<typename FnTraits<F>::Args>(L, 1); }
};

// Property accessors: the object is at index 1, a written value at index 3 (as in __newindex).
// They push the read value / return 0. `data` is the accessor's storage.
using PropFn = int (*)(lua_State* L, const void* data);

struct PropAccess {
    PropFn get = nullptr;     // nullptr: write-only
    PropFn set = nullptr;     // nullptr: read-only
    const void* getData = nullptr;
    const void* setData = nullptr;
    std::string name;         // "Class.prop", for errors
};

[[noreturn]] void propertyValueError(lua_State* L, const PropAccess& p, const char* expected);
const PropAccess& currentProp(lua_State* L);  // the accessor being run (for error messages)

// A readable name of what a parameter type expects, for error messages.
template <class V>
const char* expectedName() {
    using B = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<B, bool>) return "boolean";
    else if constexpr (std::is_integral_v<B> || std::is_enum_v<B>) return "integer";
    else if constexpr (std::is_floating_point_v<B>) return "number";
    else if constexpr (std::is_same_v<B, std::string> || std::is_same_v<B, std::string_view> || std::is_same_v<B, const char*>) return "string";
    else if constexpr (std::is_same_v<B, glm::vec2>) return "Vector2";
    else if constexpr (std::is_same_v<B, glm::vec3>) return "Vector3";
    else if constexpr (std::is_same_v<B, glm::vec4>) return "Vector4";
    else if constexpr (std::is_same_v<B, glm::quat>) return "Quaternion";
    else if constexpr (std::is_same_v<B, engine::Color>) return "Color";
    else if constexpr (std::is_same_v<B, engine::Rect>) return "Rect";
    else if constexpr (std::is_pointer_v<B> && std::is_class_v<std::remove_pointer_t<B>>) return typeInfoOf<std::remove_cv_t<std::remove_pointer_t<B>>>().name.c_str();
    else if constexpr (std::is_class_v<B> && requires { typeInfoOf<B>(); }) return typeInfoOf<B>().name.empty() ? "value" : typeInfoOf<B>().name.c_str();
    else return "value";
}

namespace detail {
template <class T>
T* propSelf(lua_State* L) {
    return checkInstance<T>(L, 1, false);
}
template <class V>
decltype(auto) propValue(lua_State* L, int idx) {
    if (!ArgOf<V>::is(L, idx)) propertyValueError(L, currentProp(L), expectedName<V>());
    return ArgOf<V>::check(L, idx);
}
}  // namespace detail

template <class T, auto Member>
struct FieldAccess {
    using M = std::remove_cvref_t<decltype(std::declval<T&>().*Member)>;
    static int get(lua_State* L, const void*) {
        return detail::guarded(L, [&] {
            pushResult<const M&>(L, detail::propSelf<T>(L)->*Member);
            return 1;
        });
    }
    static int set(lua_State* L, const void*) {
        return detail::guarded(L, [&] {
            T* self = detail::propSelf<T>(L);
            self->*Member = detail::propValue<M>(L, 3);
            return 0;
        });
    }
};

// Getter: R (T::*)() const, or a callable (const T&) / (T*) -> R. Setter: void (T::*)(V), or a
// callable (T&, V) / (T*, V).
template <class T, class G>
struct GetterAccess {
    static int get(lua_State* L, const void* data) {
        const G& g = *static_cast<const G*>(data);
        return detail::guarded(L, [&] {
            if constexpr (FnTraits<G>::isMember) {
                pushResult<decltype(std::invoke(g, std::declval<T*>()))>(L, std::invoke(g, detail::propSelf<T>(L)));
            } else {
                using SP = std::tuple_element_t<0, typename FnTraits<G>::Args>;
                pushResult<decltype(std::invoke(g, detail::selfAs<T, SP>(L)))>(L, std::invoke(g, detail::selfAs<T, SP>(L)));
            }
            return 1;
        });
    }
};
template <class T, class S>
struct SetterAccess {
    static int set(lua_State* L, const void* data) {
        const S& s = *static_cast<const S*>(data);
        return detail::guarded(L, [&] {
            if constexpr (FnTraits<S>::isMember) {
                using V = std::tuple_element_t<0, typename FnTraits<S>::Args>;
                std::invoke(s, detail::propSelf<T>(L), detail::propValue<V>(L, 3));
            } else {
                using SP = std::tuple_element_t<0, typename FnTraits<S>::Args>;
                using V = std::tuple_element_t<1, typename FnTraits<S>::Args>;
                std::invoke(s, detail::selfAs<T, SP>(L), detail::propValue<V>(L, 3));
            }
            return 0;
        });
    }
};
// Static properties: getter () -> R, setter (V); a static variable by pointer.
template <class G>
struct StaticGetterAccess {
    static int get(lua_State* L, const void* data) {
        const G& g = *static_cast<const G*>(data);
        return detail::guarded(L, [&] {
            pushResult<decltype(std::invoke(g))>(L, std::invoke(g));
            return 1;
        });
    }
};
template <class S>
struct StaticSetterAccess {
    static int set(lua_State* L, const void* data) {
        const S& s = *static_cast<const S*>(data);
        using V = std::tuple_element_t<0, typename FnTraits<S>::Args>;
        return detail::guarded(L, [&] {
            std::invoke(s, detail::propValue<V>(L, 3));
            return 0;
        });
    }
};
template <class V>
struct StaticVarAccess {
    static int get(lua_State* L, const void* data) {
        pushResult<const V&>(L, *static_cast<const V*>(data));
        return 1;
    }
    static int set(lua_State* L, const void* data) {
        *static_cast<V*>(const_cast<void*>(data)) = detail::propValue<V>(L, 3);
        return 0;
    }
};

}  // namespace luabind
