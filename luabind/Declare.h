// One declaration per class, in the class's own source file. The same body feeds the engine's
// class registry (name, namespace, base, fields: what templates, copies and the animation
// player use, without Lua) and the Lua export (methods, properties, statics, constants, enums).
//
//   SLOT_DECLARE(MouseBehaviour, "MouseBehaviour", "GameLua") {   // a class with SLOT_CLASS
//       c.base<LuaBindComponentBase>()
//           .field<&MouseBehaviour::mSpeed>("mSpeed")               // registry field -> property
//           .method<&MouseBehaviour::Start>("Start");
//   }
//   SLOT_EXPORT(TimeOutGenerator, "TimeOutGenerator") {           // a plain C++ class
//       c.constructor<float>().field<&TimeOutGenerator::fInternalTime>("fInternalTime");
//   }
//
// The body runs once for the registry (the first staticClass() call) and once for each
// exporter built; each pass takes what it needs and ignores the rest.
#pragma once
#include <concepts>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "luabind/Exporter.h"

namespace luabind {

using DeclareFn = void (*)(Exporter&);

// Adds a declaration to the program's list (the macros below make one per class).
struct Registrar {
    explicit Registrar(DeclareFn fn);
};
// Runs every declaration linked into the program, in registration order.
void exportDeclared(Exporter& ex);

template <class T>
class Declaration {
public:
    static constexpr bool kRegistered = requires { T::staticClass(); };

    explicit Declaration(engine::ClassBuilder<T>& registry) : registry_(&registry) {}
    explicit Declaration(ClassExport<T> exported) : export_(exported) {}

    // The registry pass of a SLOT_DECLARE body.
    template <void (*Body)(Declaration&)>
    static const engine::ClassInfo& registry(std::string name, std::string nameSpace = {}) {
        engine::ClassBuilder<T> builder(std::move(name), std::move(nameSpace));
        Declaration d(builder);
        Body(d);
        return builder.done();
    }
    // The export pass; registered classes take name and namespace from the registry.
    template <void (*Body)(Declaration&)>
    static void exportTo(Exporter& ex, std::string name = {}, std::string nameSpace = {}) {
        Declaration d(ex.cls<T>(std::move(name), std::move(nameSpace)));
        // Singleton components all offer the instance without making one.
        if constexpr (requires { { T::readOnlyInstance() } -> std::convertible_to<const engine::Component*>; }) {
            d.staticProperty("readOnlyInstance", [] { return T::readOnlyInstance(); });
            // The base's class-wide current instance, read-only (Instance is how one is made).
            d.staticProperty("m_Instance", [] { return T::readOnlyInstance(); });
        } else if constexpr (requires { { T::readOnlyInstance() } -> std::same_as<T&>; }) {
            // Plain singletons: the one instance, made on first use.
            d.staticProperty("readOnlyInstance", [] { return &T::readOnlyInstance(); });
            d.staticProperty("instance", [] { return &T::readOnlyInstance(); });
        }
        Body(d);
    }

    // Base for both the registry (when it is a registered class) and the export.
    template <class B>
    Declaration& base() {
        if (registry_) registry_->template base<B>();
        if (export_) export_->template base<B>();
        return *this;
    }

    // A data member. A registered class keeps it in the registry when a template value can
    // hold it (templates, copies and the animation player use it; the export reads it from
    // there); otherwise, and for other classes, it is a script property only.
    template <auto Member>
    Declaration& field(std::string name, bool copied = true) {
        using M = std::remove_cvref_t<decltype(std::declval<T&>().*Member)>;
        if constexpr (registryHolds<M>()) {
            if (registry_) registry_->field(std::move(name), Member, copied);
        } else {
            (void)copied;
            if (export_) export_->template field<Member>(std::move(name));
        }
        return *this;
    }
    template <auto Member>
    Declaration& readonlyField(std::string name) {
        if (export_) export_->template readonlyField<Member>(std::move(name));
        return *this;
    }

    template <auto M>
    Declaration& method(std::string name) {
        if (export_) export_->template method<M>(std::move(name));
        return *this;
    }
    template <class F>
    Declaration& method(std::string name, F f) {
        if (export_) export_->method(std::move(name), std::move(f));
        return *this;
    }
    Declaration& rawMethod(std::string name, lua_CFunction fn) {
        if (export_) export_->rawMethod(std::move(name), fn);
        return *this;
    }
    template <class G, class S>
    Declaration& property(std::string name, G getter, S setter) {
        if (export_) export_->property(std::move(name), std::move(getter), std::move(setter));
        return *this;
    }
    template <class G>
    Declaration& readonly(std::string name, G getter) {
        if (export_) export_->readonly(std::move(name), std::move(getter));
        return *this;
    }
    template <class S>
    Declaration& writeonly(std::string name, S setter) {
        if (export_) export_->writeonly(std::move(name), std::move(setter));
        return *this;
    }
    template <auto F>
    Declaration& staticFunction(std::string name) {
        if (export_) export_->template staticFunction<F>(std::move(name));
        return *this;
    }
    template <class F>
    Declaration& staticFunction(std::string name, F f) {
        if (export_) export_->staticFunction(std::move(name), std::move(f));
        return *this;
    }
    Declaration& rawStatic(std::string name, lua_CFunction fn) {
        if (export_) export_->rawStatic(std::move(name), fn);
        return *this;
    }
    // Parameter names (and types, for functions reading the stack) of the member declared last.
    Declaration& params(std::initializer_list<const char*> names, std::string result = {}) {
        if (export_) export_->params(names, std::move(result));
        return *this;
    }
    template <class G>
    Declaration& staticProperty(std::string name, G getter) {
        if (export_) export_->staticProperty(std::move(name), std::move(getter));
        return *this;
    }
    template <class G, class S>
    Declaration& staticProperty(std::string name, G getter, S setter) {
        if (export_) export_->staticProperty(std::move(name), std::move(getter), std::move(setter));
        return *this;
    }
    template <class V>
    Declaration& staticField(std::string name, V* variable) {
        if (export_) export_->staticField(std::move(name), variable);
        return *this;
    }
    template <class V>
    Declaration& constant(std::string name, V value) {
        if (export_) export_->constant(std::move(name), std::move(value));
        return *this;
    }
    template <class... A>
    Declaration& constructor() {
        if (export_) export_->template constructor<A...>();
        return *this;
    }
    template <class... A>
    Declaration& sharedConstructor() {
        if (export_) export_->template sharedConstructor<A...>();
        return *this;
    }
    Declaration& rawProperty(std::string name, PropFn get, PropFn set, TypeNameFn valueType) {
        if (export_) export_->rawProperty(std::move(name), get, set, valueType);
        return *this;
    }
    // An enumeration that belongs with this class: Host.[nameSpace.]name.
    template <class E>
    Declaration& enumeration(std::string name, std::initializer_list<std::pair<const char*, E>> values,
                             std::string nameSpace = {}) {
        if (export_) export_->exporter().enumeration(std::move(name), values, std::move(nameSpace));
        return *this;
    }

private:
    // Nested, so the field traits are only looked at for registered classes.
    template <class M>
    static constexpr bool registryHolds() {
        if constexpr (!kRegistered) return false;
        else return std::is_enum_v<M> || requires { engine::FieldTraits<M>::type; };
    }

    engine::ClassBuilder<T>* registry_ = nullptr;
    std::optional<ClassExport<T>> export_;
};

}  // namespace luabind

#define SLOT_DECL_CAT2(a, b) a##b
#define SLOT_DECL_CAT(a, b) SLOT_DECL_CAT2(a, b)

// A registered class (SLOT_CLASS in its body): defines T::staticClass() and adds the export.
// Arguments: the class, its name, optionally its namespace. The body that follows names the
// declaration `c`.
#define SLOT_DECLARE(T, ...) SLOT_DECLARE_AT(T, SLOT_DECL_CAT(slotDeclare_, __LINE__), __VA_ARGS__)
#define SLOT_DECLARE_AT(T, Body, ...)                                                              \
    static void Body(::luabind::Declaration<T>& c);                                                \
    const ::engine::ClassInfo& T::staticClass() {                                                  \
        static const ::engine::ClassInfo& info = ::luabind::Declaration<T>::registry<&Body>(__VA_ARGS__); \
        return info;                                                                               \
    }                                                                                              \
    static const ::luabind::Registrar SLOT_DECL_CAT(Body, _registrar)(                             \
        [](::luabind::Exporter& ex) { ::luabind::Declaration<T>::exportTo<&Body>(ex); });          \
    static void Body([[maybe_unused]] ::luabind::Declaration<T>& c)

// A class the scripts see that the registry does not know (or one declared elsewhere that is
// continued here, e.g. an engine class gaining a host method). Arguments: the class, then its
// name and namespace (both optional for registered classes).
#define SLOT_EXPORT(T, ...) SLOT_EXPORT_AT(T, SLOT_DECL_CAT(slotExport_, __LINE__) __VA_OPT__(, ) __VA_ARGS__)
#define SLOT_EXPORT_AT(T, Body, ...)                                                               \
    static void Body(::luabind::Declaration<T>& c);                                                \
    static const ::luabind::Registrar SLOT_DECL_CAT(Body, _registrar)(                             \
        [](::luabind::Exporter& ex) { ::luabind::Declaration<T>::exportTo<&Body>(ex __VA_OPT__(, ) __VA_ARGS__); }); \
    static void Body([[maybe_unused]] ::luabind::Declaration<T>& c)
