// One description per class: its name, base, factory and fields. The binding layer exports
// classes from it, the template loader sets fields through it, and the scene-object copy
// copies component state through it, so a field is declared exactly once.
#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace engine {

// Turns C++ member pointers into named accessors that read and write a field as a Value. A
// ClassBuilder fills one ClassInfo, and makeField wraps each member: FieldTraits picks the
// advertised type, toValue serves the getter and fromValue the setter. done() then moves the
// description into the process-wide ClassRegistry, which owns it from there on. Descriptions link
// to their base, so lookups start at the derived class and climb. A new kind of field needs
// FieldTraits, toValue and fromValue to agree, or it advertises a type its accessors do not use.
class Component;

struct FieldInfo {
    std::string name;
    ValueType type = ValueType::Nil;
    const ClassInfo* assetKind = nullptr;  // Asset fields: the class the asset must be (or derive from)
    // Object fields: the component class they take, when it is registered (none: a scene
    // object, a transform or any component). Names the kind in errors.
    const ClassInfo* objectKind = nullptr;
    std::function<Value(const Object&)> get;
    std::function<bool(Object&, const Value&)> set;  // false when the value does not fit
    bool copied = true;                              // copied with its scene object
    // Numbers (and number arrays): the values the field takes, checked by the template and clip
    // loaders. Integer fields get their type's range; every number must be finite.
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
    bool inRange(double v) const { return std::isfinite(v) && v >= minimum && v <= maximum; }
    // Empty when `v` is a number in range (or not a number at all), else why it is refused.
    std::string rangeProblem(const Value& v) const;
    const std::type_info* enumType = nullptr;        // Int fields holding an enum: which one
};

class ClassInfo {
public:
    std::string name;       // e.g. "RichTextBeat"
    std::string nameSpace;  // e.g. "TextBeat"; empty for the global namespace
    const ClassInfo* base = nullptr;
    bool isComponent = false;
    uint32_t hookMask = 0;  // which lifecycle hooks a component of this class overrides
    // Empty for a component type that is abstract or has no default constructor, so test it before
    // calling.
    std::function<std::unique_ptr<Component>()> createComponent;
    // Holds only the fields this class declares itself. findField() returns pointers into this
    // vector, so it must not grow once lookups have begun.
    std::vector<FieldInfo> fields;
    // Free slot for the binding layer (e.g. cached metatable keys).
    mutable void* bindingData = nullptr;

    std::string fullName() const { return nameSpace.empty() ? name : nameSpace + "." + name; }
    const FieldInfo* findField(std::string_view fieldName) const;  // searches bases too
    bool isA(const ClassInfo* other) const;
};

class ClassRegistry {
public:
    static ClassRegistry& global();

    ClassInfo& add(std::unique_ptr<ClassInfo> info);
    const ClassInfo* find(std::string_view fullName) const;
    const std::vector<const ClassInfo*>& all() const { return order_; }

private:
    std::unordered_map<std::string, std::unique_ptr<ClassInfo>> byName_;
    // Points at objects owned by byName_, in the order they were added. The map holds them through
    // unique_ptr, so a rehash does not move them.
    std::vector<const ClassInfo*> order_;
};

// Maps a C++ field type to its Value type.
template <class M>
struct FieldTraits;
template <> struct FieldTraits<bool> { static constexpr ValueType type = ValueType::Bool; };
template <> struct FieldTraits<int32_t> { static constexpr ValueType type = ValueType::Int; };
template <> struct FieldTraits<int64_t> { static constexpr ValueType type = ValueType::Int; };
template <> struct FieldTraits<uint32_t> { static constexpr ValueType type = ValueType::Int; };
template <> struct FieldTraits<float> { static constexpr ValueType type = ValueType::Float; };
template <> struct FieldTraits<double> { static constexpr ValueType type = ValueType::Float; };
template <> struct FieldTraits<std::string> { static constexpr ValueType type = ValueType::String; };
template <> struct FieldTraits<glm::vec2> { static constexpr ValueType type = ValueType::Vec2; };
template <> struct FieldTraits<glm::vec3> { static constexpr ValueType type = ValueType::Vec3; };
template <> struct FieldTraits<glm::vec4> { static constexpr ValueType type = ValueType::Vec4; };
template <> struct FieldTraits<glm::quat> { static constexpr ValueType type = ValueType::Quat; };
template <class T> struct FieldTraits<Ref<T>> { static constexpr ValueType type = ValueType::Object; };
template <> struct FieldTraits<Color> { static constexpr ValueType type = ValueType::Color; };
template <> struct FieldTraits<Rect> { static constexpr ValueType type = ValueType::Rect; };
template <> struct FieldTraits<AssetRef> { static constexpr ValueType type = ValueType::Asset; };  // any asset class
// Arrays: any integer element is an integer array, float/double a number array, any glm
// vector a vector array (held as 4-vectors; shorter ones pad with 0 and drop the rest back).
template <class E>
    requires((std::is_integral_v<E> && !std::is_same_v<E, bool>) || std::is_floating_point_v<E> ||
             std::is_same_v<E, glm::vec2> || std::is_same_v<E, glm::vec3> || std::is_same_v<E, glm::vec4>)
struct FieldTraits<std::vector<E>> {
    // For example, std::vector<uint8_t> is an IntArray and std::vector<glm::vec2> a VectorArray.
    // The constraint above shuts out std::vector<bool>, so such a field does not compile.
    static constexpr ValueType type = std::is_integral_v<E>         ? ValueType::IntArray
                                      : std::is_floating_point_v<E> ? ValueType::FloatArray
                                                                    : ValueType::VectorArray;
};
template <> struct FieldTraits<std::vector<std::string>> { static constexpr ValueType type = ValueType::StringArray; };
// An asset held by the field: std::shared_ptr<Texture>, std::shared_ptr<Template>, ...
template <class T>
struct FieldTraits<std::shared_ptr<T>> {
    // toValue() needs this base too, since it stores the pointer as a shared_ptr<Object>.
    static_assert(std::is_base_of_v<Object, T>, "asset fields hold engine objects");
    static constexpr ValueType type = ValueType::Asset;
};

namespace detail {
template <class M> inline constexpr bool isVectorField = false;
template <class E> inline constexpr bool isVectorField<std::vector<E>> = true;
template <class M> inline constexpr bool isSharedField = false;
template <class T> inline constexpr bool isSharedField<std::shared_ptr<T>> = true;
}  // namespace detail

template <class M>
Value toValue(const M& m) {
    if constexpr (std::is_same_v<M, bool>) return Value(m);
    else if constexpr (std::is_enum_v<M>) return Value(static_cast<int64_t>(m));
    else if constexpr (std::is_integral_v<M>) return Value(static_cast<int64_t>(m));
    else if constexpr (std::is_floating_point_v<M>) return Value(static_cast<double>(m));
    else if constexpr (requires { m.get(); m.lifeBlock(); }) return Value(Ref<Object>(m.get()));
    else if constexpr (detail::isSharedField<M>) {
        using T = typename M::element_type;
        return Value(AssetRef{&T::staticClass(), std::static_pointer_cast<Object>(std::const_pointer_cast<std::remove_const_t<T>>(m))});
    } else if constexpr (detail::isVectorField<M>) {
        using E = typename M::value_type;
        constexpr ValueType t = FieldTraits<M>::type;
        if constexpr (t == ValueType::StringArray) return Value(m);
        else if constexpr (t == ValueType::IntArray) return Value(IntArray(m.begin(), m.end()));
        else if constexpr (t == ValueType::FloatArray) return Value(FloatArray(m.begin(), m.end()));
        else if constexpr (std::is_same_v<E, glm::vec4>) return Value(m);
        else {
            VectorArray out;
            out.reserve(m.size());
            for (const E& e : m) out.push_back(glm::vec4(e, glm::vec<4 - E::length(), float>(0.0f)));
            return Value(std::move(out));
        }
    } else return Value(m);
}

template <class M>
bool fromValue(const Value& v, M& out) {
    if constexpr (std::is_same_v<M, bool>) return valueToBool(v, out);
    else if constexpr (std::is_enum_v<M>) {
        int64_t i; if (!valueToInt(v, i)) return false; out = static_cast<M>(i); return true;
    } else if constexpr (std::is_integral_v<M>) {
        int64_t i;
        if (!valueToInt(v, i)) return false;
        if constexpr (sizeof(M) < sizeof(int64_t) || std::is_unsigned_v<M>)
            if (i < int64_t(std::numeric_limits<M>::min()) ||
                (sizeof(M) < sizeof(int64_t) && i > int64_t(std::numeric_limits<M>::max())))
                return false;
        out = static_cast<M>(i);
        return true;
    } else if constexpr (std::is_floating_point_v<M>) {
        double d; if (!valueToDouble(v, d)) return false; out = static_cast<M>(d); return true;
    } else if constexpr (requires { out.get(); out.lifeBlock(); }) {
        if (std::holds_alternative<std::monostate>(v)) { out.reset(); return true; }
        auto* r = std::get_if<Ref<Object>>(&v);
        if (!r) return false;
        using Target = std::remove_pointer_t<decltype(out.get())>;
        auto* t = dynamic_cast<Target*>(r->get());
        if (r->get() && !t) return false;
        out.reset(t);
        return true;
    } else if constexpr (std::is_same_v<M, Color>) {
        return valueToColor(v, out);
    } else if constexpr (std::is_same_v<M, glm::vec4>) {
        return valueToVec4(v, out);
    } else if constexpr (std::is_same_v<M, AssetRef>) {
        if (std::holds_alternative<std::monostate>(v)) { out = AssetRef{}; return true; }
        auto* a = std::get_if<AssetRef>(&v);
        if (!a) return false;
        out = *a;
        return true;
    } else if constexpr (detail::isSharedField<M>) {
        using T = std::remove_const_t<typename M::element_type>;
        if (std::holds_alternative<std::monostate>(v)) { out.reset(); return true; }
        auto* a = std::get_if<AssetRef>(&v);
        if (!a) return false;
        if (!a->get()) { out.reset(); return true; }
        auto t = std::dynamic_pointer_cast<T>(a->object);
        if (!t) return false;
        out = std::move(t);
        return true;
    } else if constexpr (detail::isVectorField<M>) {
        using E = typename M::value_type;
        constexpr ValueType t = FieldTraits<M>::type;
        if constexpr (t == ValueType::StringArray) {
            auto* a = std::get_if<StringArray>(&v);
            if (!a) return false;
            out = *a;
        } else if constexpr (t == ValueType::IntArray) {
            IntArray a;
            if (!valueToIntArray(v, a)) return false;
            out.assign(a.begin(), a.end());
        } else if constexpr (t == ValueType::FloatArray) {
            FloatArray a;
            if (!valueToFloatArray(v, a)) return false;
            out.assign(a.begin(), a.end());
        } else {
            auto* a = std::get_if<VectorArray>(&v);
            if (!a) return false;
            out.clear();
            out.reserve(a->size());
            for (const glm::vec4& e : *a) out.push_back(E(e));
        }
        return true;
    } else {
        auto* p = std::get_if<M>(&v);
        if (!p) return false;
        out = *p;
        return true;
    }
}

// Builds a FieldInfo from a member pointer.
template <class C, class M>
FieldInfo makeField(std::string name, M C::*member, bool copied = true) {
    FieldInfo f;
    f.name = std::move(name);
    if constexpr (std::is_enum_v<M>) {
        f.type = ValueType::Int;
        f.enumType = &typeid(M);
    } else f.type = FieldTraits<M>::type;
    if constexpr (detail::isSharedField<M>) f.assetKind = &std::remove_const_t<typename M::element_type>::staticClass();
    if constexpr (requires(const M& m) { m.get(); m.lifeBlock(); }) {
        using Target = std::remove_pointer_t<decltype(std::declval<const M&>().get())>;
        if constexpr (requires { Target::staticClass(); }) f.objectKind = &Target::staticClass();
    }
    if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool>) {
        f.minimum = double(std::numeric_limits<M>::min());
        f.maximum = double(std::numeric_limits<M>::max());
    }
    f.get = [member](const Object& o) { return toValue(static_cast<const C&>(o).*member); };
    f.set = [member](Object& o, const Value& v) { return fromValue(v, static_cast<C&>(o).*member); };
    f.copied = copied;
    return f;
}

}  // namespace engine

namespace engine {

// Fluent declaration of a class, used once per class in its source file, followed by the
// registrar that adds it to the registry before main:
//   const ClassInfo& Foo::staticClass() {
//       static const ClassInfo& c = ClassBuilder<Foo>("Foo").base<Component>()
//           .field("mValue", &Foo::mValue).done();
//       return c;
//   }
//   SLOT_REGISTER(Foo);
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(std::string name, std::string nameSpace = {}) : info_(std::make_unique<ClassInfo>()) {
        info_->name = std::move(name);
        info_->nameSpace = std::move(nameSpace);
        if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info_->isComponent = true;
            info_->hookMask = hookMaskOf<T>();
            info_->createComponent = [] { return std::unique_ptr<Component>(new T()); };
        } else if constexpr (std::is_base_of_v<Component, T>) {
            info_->isComponent = true;
        }
    }
    template <class B>
    ClassBuilder& base() {
        if constexpr (requires { B::staticClass(); }) info_->base = &B::staticClass();
        return *this;
    }
    ClassBuilder& base(const ClassInfo* b) {
        info_->base = b;
        return *this;
    }
    template <class M>
    ClassBuilder& field(std::string name, M T::*member, bool copied = true) {
        info_->fields.push_back(makeField<T, M>(std::move(name), member, copied));
        return *this;
    }
    // Narrows the range of the field declared last (a number or number array).
    ClassBuilder& range(double minimum, double maximum) {
        info_->fields.back().minimum = minimum;
        info_->fields.back().maximum = maximum;
        return *this;
    }
    ClassInfo& info() { return *info_; }
    const ClassInfo& done() { return ClassRegistry::global().add(std::move(info_)); }

private:
    std::unique_ptr<ClassInfo> info_;
};

}  // namespace engine

// Declares the registry hooks inside a class body; define staticClass() in the source file.
#define SLOT_CLASS(T)                                                                     \
public:                                                                                   \
    static const ::engine::ClassInfo& staticClass();                                      \
    const ::engine::ClassInfo* classInfo() const override { return &staticClass(); }      \
    const char* typeName() const override { return staticClass().name.c_str(); }          \
                                                                                          \
private:

#define SLOT_REGISTER_CAT2(a, b) a##b
#define SLOT_REGISTER_CAT(a, b) SLOT_REGISTER_CAT2(a, b)

// Registers T before main, from T's own source file, so a template, a clip or a script may name
// any class before the code that uses it has run; nothing else lists the class. The archive
// holding such files is linked whole (see engine/CMakeLists.txt), or the linker would drop them.
#define SLOT_REGISTER(T)                                                                  \
    [[maybe_unused]] static const ::engine::ClassInfo& SLOT_REGISTER_CAT(slotRegistered_, __LINE__) = T::staticClass()
