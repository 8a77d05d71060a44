// The export declarations: which classes, members, statics, enums and free functions the
// scripts see under the global table `Host`. Host classes fill it from their own declarations
// (SLOT_DECLARE / SLOT_EXPORT, luabind/Declare.h); LuaEnv::Install builds it into a state.
//
//   ex.cls<GlobalEventManager>("GlobalEventManager")
//       .staticProperty("Instance", [] { return &GlobalEventManager::Instance(); })
//       .method<&GlobalEventManager::Clear>("Clear")
//       .method("Brocast", [](GlobalEventManager& m, const std::string& id) { m.Brocast(id); })
//       .method("Brocast", [](GlobalEventManager& m, const std::string& id, const std::any& o) { m.Brocast(id, o); });
#pragma once
#include <any>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "luabind/Bind.h"
#include "luabind/Describe.h"

namespace luabind {

enum class MemberKind { Method, StaticFunction, Property, StaticProperty, Constant };

struct MemberDecl {
    std::string name;
    MemberKind kind = MemberKind::Method;
    lua_CFunction fn = nullptr;           // upvalues: 1 "Class:Name", 2 data, 3 the object cache
    bool (*matches)(lua_State*) = nullptr;  // overload test
    const void* data = nullptr;           // storage of a held callable
    PropAccess prop;                      // properties
    std::function<void(lua_State*)> pushConstant;
    DescribeFn describe = nullptr;        // functions: parameter and result types (reference only)
    std::vector<std::string> params;      // functions: "name" or "name: type" per parameter (reference only)
    std::string result;                   // functions: the result type, where describe cannot tell
    bool named = false;                   // params() was given (an empty list: no parameters)
    TypeNameFn valueType = nullptr;       // properties and constants: the value's type
};

template <class F>
using ResultOf = typename FnTraits<F>::Result;
template <class T, class F>
inline constexpr DescribeFn kDescribeMethod = &describe::fill<typename detail::MethodShape<T, F>::Params, ResultOf<F>>;
template <class F>
inline constexpr DescribeFn kDescribeFree = &describe::fill<typename FnTraits<F>::Args, ResultOf<F>>;
template <class V>
inline constexpr TypeNameFn kTypeName = &describe::nameOf<V>;
// The value a setter takes: its last parameter.
template <class S>
using SetValueOf = std::tuple_element_t<std::tuple_size_v<typename FnTraits<S>::Args> - 1, typename FnTraits<S>::Args>;

struct ClassDecl {
    TypeInfo* type = nullptr;             // nullptr for a plain namespace of functions
    std::string name;                     // "RichTextBeat"
    std::string nameSpace;                // "TextBeat" (dot-separated for nesting); empty = Host
    std::vector<MemberDecl> members;
    lua_CFunction constructor = nullptr;  // Host.Class(...) and Host.Class.New(...)
    DescribeFn describeConstructor = nullptr;
    std::vector<std::string> constructorParams;  // as MemberDecl::params
    size_t constructorAt = 0;                    // members declared before it: params() after it names it
    std::string fullName() const { return nameSpace.empty() ? name : nameSpace + "." + name; }
};

struct EnumDecl {
    std::string name, nameSpace;
    std::vector<std::pair<std::string, lua_Integer>> values;
};

class Exporter;

template <class T>
class ClassExport {
public:
    ClassExport(Exporter& ex, ClassDecl& decl) : ex_(ex), decl_(decl) {}

    template <class B>
    ClassExport& base();

    // Methods (obj:Name(...)). Declaring a name again adds an overload, chosen by argument
    // count and types in declaration order.
    template <auto M>
    ClassExport& method(std::string name) {
        return addMethod(std::move(name), &MethodThunk<T, M>::call, &MethodThunk<T, M>::matches, nullptr,
                         kDescribeMethod<T, decltype(M)>);
    }
    template <class F>
    ClassExport& method(std::string name, F f);
    // A method reading the stack itself (self at 1).
    ClassExport& rawMethod(std::string name, lua_CFunction fn) { return addMethod(std::move(name), fn, nullptr, nullptr, nullptr); }

    // Properties (obj.name, obj.name = v).
    template <auto Member>
    ClassExport& field(std::string name) {
        PropAccess p;
        p.get = &FieldAccess<T, Member>::get;
        p.set = &FieldAccess<T, Member>::set;
        return addProp(std::move(name), p, MemberKind::Property, kTypeName<typename FieldAccess<T, Member>::M>);
    }
    template <auto Member>
    ClassExport& readonlyField(std::string name) {
        PropAccess p;
        p.get = &FieldAccess<T, Member>::get;
        return addProp(std::move(name), p, MemberKind::Property, kTypeName<typename FieldAccess<T, Member>::M>);
    }
    template <class G, class S>
    ClassExport& property(std::string name, G getter, S setter);
    template <class G>
    ClassExport& readonly(std::string name, G getter);
    template <class S>
    ClassExport& writeonly(std::string name, S setter);

    // Statics (Host.Class.Name).
    template <auto F>
    ClassExport& staticFunction(std::string name) {
        return addMember(std::move(name), MemberKind::StaticFunction, &FreeThunk<F>::call, &FreeThunk<F>::matches, nullptr,
                         kDescribeFree<decltype(F)>);
    }
    template <class F>
    ClassExport& staticFunction(std::string name, F f);
    ClassExport& rawStatic(std::string name, lua_CFunction fn) {
        return addMember(std::move(name), MemberKind::StaticFunction, fn, nullptr, nullptr, nullptr);
    }
    template <class G>
    ClassExport& staticProperty(std::string name, G getter);
    template <class G, class S>
    ClassExport& staticProperty(std::string name, G getter, S setter);
    // A static variable by address; read-only when V is const.
    template <class V>
    ClassExport& staticField(std::string name, V* variable);
    template <class V>
    ClassExport& constant(std::string name, V value) {
        MemberDecl m;
        m.name = std::move(name);
        m.kind = MemberKind::Constant;
        m.pushConstant = [value](lua_State* L) { luabind::push(L, value); };
        m.valueType = kTypeName<V>;
        decl_.members.push_back(std::move(m));
        return *this;
    }

    // Host.Class(args...) / Host.Class.New(args...) make an owned copy (non-object classes).
    template <class... A>
    ClassExport& constructor() {
        static_assert(!isObjectType<T>, "engine objects are made through the world, not constructed from Lua");
        decl_.constructor = [](lua_State* L) -> int {
            return detail::invokeFree(L, [](A... a) {
                // Braces for aggregates (not every compiler takes parentheses for them yet);
                // parentheses otherwise, so no initializer-list constructor is picked instead.
                if constexpr (std::is_aggregate_v<T>) return T{std::forward<A>(a)...};
                else return T(std::forward<A>(a)...);
            }, 1);
        };
        decl_.describeConstructor = &describe::fill<std::tuple<A...>, T>;
        decl_.constructorAt = decl_.members.size();
        return *this;
    }

    // As constructor, but the made value is shared (std::make_shared), so the host can keep
    // what a script made by reference (records the host and the scripts hold together).
    template <class... A>
    ClassExport& sharedConstructor() {
        static_assert(!isObjectType<T>, "engine objects are made through the world, not constructed from Lua");
        decl_.constructor = [](lua_State* L) -> int {
            return detail::invokeFree(L, [](A... a) {
                if constexpr (std::is_aggregate_v<T>) return std::shared_ptr<T>(new T{std::forward<A>(a)...});
                else return std::make_shared<T>(std::forward<A>(a)...);
            }, 1);
        };
        decl_.describeConstructor = &describe::fill<std::tuple<A...>, T>;
        decl_.constructorAt = decl_.members.size();
        return *this;
    }
    // A property with accessors reading the stack themselves (object at 1, written value at 3).
    ClassExport& rawProperty(std::string name, PropFn get, PropFn set, TypeNameFn valueType) {
        PropAccess p;
        p.get = get;
        p.set = set;
        return addProp(std::move(name), std::move(p), MemberKind::Property, valueType);
    }

    // Names the parameters of the member declared last, for the API reference: "name", or
    // "name: type" where the C++ type does not say (a function reading the stack itself).
    // After a property, the result is its value type (a callback's parameter names, say).
    ClassExport& params(std::initializer_list<const char*> names, std::string result = {}) {
        if (decl_.constructor && decl_.constructorAt == decl_.members.size()) {  // the constructor came last
            decl_.constructorParams.assign(names.begin(), names.end());
            return *this;
        }
        MemberDecl& m = decl_.members.back();
        m.params.assign(names.begin(), names.end());
        m.result = std::move(result);
        m.named = true;
        return *this;
    }

    ClassDecl& decl() { return decl_; }
    Exporter& exporter() { return ex_; }

private:
    ClassExport& addMethod(std::string name, lua_CFunction fn, bool (*matches)(lua_State*), const void* data,
                           DescribeFn describe) {
        return addMember(std::move(name), MemberKind::Method, fn, matches, data, describe);
    }
    ClassExport& addMember(std::string name, MemberKind kind, lua_CFunction fn, bool (*matches)(lua_State*), const void* data,
                           DescribeFn describe) {
        MemberDecl m;
        m.name = std::move(name);
        m.kind = kind;
        m.fn = fn;
        m.matches = matches;
        m.data = data;
        m.describe = describe;
        decl_.members.push_back(std::move(m));
        return *this;
    }
    ClassExport& addProp(std::string name, PropAccess p, MemberKind kind, TypeNameFn valueType) {
        MemberDecl m;
        p.name = decl_.name + "." + name;
        m.name = std::move(name);
        m.kind = kind;
        m.prop = std::move(p);
        m.valueType = valueType;
        decl_.members.push_back(std::move(m));
        return *this;
    }

    Exporter& ex_;
    ClassDecl& decl_;
};

class Exporter {
public:
    Exporter();
    ~Exporter();
    Exporter(const Exporter&) = delete;
    Exporter& operator=(const Exporter&) = delete;

    // The class T; name and namespace default to its engine::ClassInfo when it has one (whose
    // fields are then exported as properties). Declaring T again continues the same class.
    template <class T>
    ClassExport<T> cls(std::string name = {}, std::string nameSpace = {}) {
        TypeInfo& type = typeInfoOf<T>();
        if constexpr (requires { T::staticClass(); }) {
            const engine::ClassInfo& info = T::staticClass();
            if (name.empty()) name = info.name;
            if (nameSpace.empty()) nameSpace = info.nameSpace;
            type.classInfo = &info;
            bindClassInfo(&info, &type);
        }
        type.isObject = isObjectType<T>;
        if (!type.base) defaultBase<T>(type);
        if (!type.cppType) {
            type.cppType = &typeid(T);
            bindCppType(typeid(T), &type);
        }
        return ClassExport<T>(*this, classDecl(type, std::move(name), std::move(nameSpace)));
    }

    // Integer constants in a table Host.[nameSpace.]name.
    template <class E>
    Exporter& enumeration(std::string name, std::initializer_list<std::pair<const char*, E>> values,
                          std::string nameSpace = {}) {
        std::vector<std::pair<std::string, E>> named;
        for (auto& [k, v] : values) named.emplace_back(k, v);
        return enumeration(std::move(name), named, std::move(nameSpace));
    }
    // The same from names made in code (runs of keys, say).
    template <class E>
    Exporter& enumeration(std::string name, const std::vector<std::pair<std::string, E>>& values,
                          std::string nameSpace = {}) {
        EnumDecl d{std::move(name), std::move(nameSpace), {}};
        for (auto& [k, v] : values) d.values.emplace_back(k, static_cast<lua_Integer>(v));
        registerEnumValues(typeid(E), EnumValues{d.name, d.values});
        enums_.push_back(std::move(d));
        return *this;
    }

    // Free functions Host.[nameSpace.]name(...); overloads as for methods.
    template <auto F>
    Exporter& function(std::string name, std::string nameSpace = {}) {
        addFunction(std::move(name), std::move(nameSpace), &FreeThunk<F>::call, &FreeThunk<F>::matches, nullptr,
                    kDescribeFree<decltype(F)>);
        return *this;
    }
    template <class F>
    Exporter& function(std::string name, F f, std::string nameSpace = {}) {
        const void* data = store(std::move(f));
        addFunction(std::move(name), std::move(nameSpace), &StoredFreeThunk<F>::call, &StoredFreeThunk<F>::matches, data,
                    kDescribeFree<F>);
        return *this;
    }
    Exporter& rawFunction(std::string name, lua_CFunction fn, std::string nameSpace = {}) {
        addFunction(std::move(name), std::move(nameSpace), fn, nullptr, nullptr, nullptr);
        return *this;
    }

    const std::vector<std::unique_ptr<ClassDecl>>& classes() const { return classes_; }
    const std::vector<EnumDecl>& enums() const { return enums_; }
    const ClassDecl* findClass(const TypeInfo* type) const;

    // Keeps a callable alive as long as this exporter; the export's closures point at it.
    template <class F>
    const void* store(F f) {
        auto holder = std::make_shared<F>(std::move(f));
        const void* p = holder.get();
        storage_.push_back(std::move(holder));
        return p;
    }

private:
    template <class T>
    friend class ClassExport;
    // Engine classes default to their registered base, else Component or Object.
    template <class T>
    static void defaultBase(TypeInfo& type) {
        if constexpr (isObjectType<T> && !std::is_same_v<T, engine::Object>) {
            if (type.classInfo && type.classInfo->base)
                if (const TypeInfo* b = typeInfoForClass(type.classInfo->base)) {
                    type.base = b;
                    return;
                }
            if constexpr (std::is_base_of_v<engine::Component, T> && !std::is_same_v<T, engine::Component>)
                type.base = &typeInfoOf<engine::Component>();
            else if constexpr (!std::is_base_of_v<engine::Component, T>)
                type.base = &typeInfoOf<engine::Object>();
            else
                type.base = &typeInfoOf<engine::Object>();
        }
    }
    ClassDecl& classDecl(TypeInfo& type, std::string name, std::string nameSpace);
    void addFunction(std::string name, std::string nameSpace, lua_CFunction fn, bool (*matches)(lua_State*), const void* data,
                     DescribeFn describe);

    std::vector<std::unique_ptr<ClassDecl>> classes_;
    std::vector<EnumDecl> enums_;
    std::vector<std::shared_ptr<void>> storage_;
};

// ---- ClassExport bodies -------------------------------------------------------------------

template <class T>
template <class B>
ClassExport<T>& ClassExport<T>::base() {
    static_assert(std::is_base_of_v<B, T>);
    TypeInfo& t = typeInfoOf<T>();
    t.base = &typeInfoOf<B>();
    t.upcast = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    return *this;
}

template <class T>
template <class F>
ClassExport<T>& ClassExport<T>::method(std::string name, F f) {
    const void* data = ex_.store(std::move(f));
    return addMethod(std::move(name), &StoredMethodThunk<T, F>::call, &StoredMethodThunk<T, F>::matches, data,
                     kDescribeMethod<T, F>);
}

template <class T>
template <class G, class S>
ClassExport<T>& ClassExport<T>::property(std::string name, G getter, S setter) {
    PropAccess p;
    p.get = &GetterAccess<T, G>::get;
    p.getData = ex_.store(std::move(getter));
    p.set = &SetterAccess<T, S>::set;
    p.setData = ex_.store(std::move(setter));
    return addProp(std::move(name), std::move(p), MemberKind::Property, kTypeName<ResultOf<G>>);
}

template <class T>
template <class G>
ClassExport<T>& ClassExport<T>::readonly(std::string name, G getter) {
    PropAccess p;
    p.get = &GetterAccess<T, G>::get;
    p.getData = ex_.store(std::move(getter));
    return addProp(std::move(name), std::move(p), MemberKind::Property, kTypeName<ResultOf<G>>);
}

template <class T>
template <class S>
ClassExport<T>& ClassExport<T>::writeonly(std::string name, S setter) {
    PropAccess p;
    p.set = &SetterAccess<T, S>::set;
    p.setData = ex_.store(std::move(setter));
    return addProp(std::move(name), std::move(p), MemberKind::Property, kTypeName<SetValueOf<S>>);
}

template <class T>
template <class F>
ClassExport<T>& ClassExport<T>::staticFunction(std::string name, F f) {
    const void* data = ex_.store(std::move(f));
    return addMember(std::move(name), MemberKind::StaticFunction, &StoredFreeThunk<F>::call, &StoredFreeThunk<F>::matches, data,
                     kDescribeFree<F>);
}

template <class T>
template <class G>
ClassExport<T>& ClassExport<T>::staticProperty(std::string name, G getter) {
    PropAccess p;
    p.get = &StaticGetterAccess<G>::get;
    p.getData = ex_.store(std::move(getter));
    return addProp(std::move(name), std::move(p), MemberKind::StaticProperty, kTypeName<ResultOf<G>>);
}

template <class T>
template <class G, class S>
ClassExport<T>& ClassExport<T>::staticProperty(std::string name, G getter, S setter) {
    PropAccess p;
    p.get = &StaticGetterAccess<G>::get;
    p.getData = ex_.store(std::move(getter));
    p.set = &StaticSetterAccess<S>::set;
    p.setData = ex_.store(std::move(setter));
    return addProp(std::move(name), std::move(p), MemberKind::StaticProperty, kTypeName<ResultOf<G>>);
}

template <class T>
template <class V>
ClassExport<T>& ClassExport<T>::staticField(std::string name, V* variable) {
    using Bare = std::remove_const_t<V>;
    PropAccess p;
    p.get = &StaticVarAccess<Bare>::get;
    p.getData = variable;
    if constexpr (!std::is_const_v<V>) {
        p.set = &StaticVarAccess<Bare>::set;
        p.setData = variable;
    }
    return addProp(std::move(name), std::move(p), MemberKind::StaticProperty, kTypeName<Bare>);
}

}  // namespace luabind
