// Registry fields read and written through a class's getter and setter, for classes that
// must see every write (to mark geometry or bounds changed).
#pragma once
#include <string>

#include "engine/core/ClassRegistry.h"

namespace engine {

// `get(const C&)` gives an M; `set(C&, M)` stores one.
template <class C, class M, class G, class S>
FieldInfo accessorField(std::string name, G get, S set, bool copied = true) {
    FieldInfo f;
    f.name = std::move(name);
    if constexpr (std::is_enum_v<M>) f.type = ValueType::Int;
    else f.type = FieldTraits<M>::type;
    if constexpr (detail::isSharedField<M>) f.assetKind = &std::remove_const_t<typename M::element_type>::staticClass();
    f.get = [get](const Object& o) { return toValue(M(get(static_cast<const C&>(o)))); };
    f.set = [set](Object& o, const Value& v) {
        M m{};
        if (!fromValue(v, m)) return false;
        set(static_cast<C&>(o), std::move(m));
        return true;
    };
    f.copied = copied;
    return f;
}

// The same through member functions with matching types.
template <class C, class M>
FieldInfo accessorField(std::string name, M (C::*get)() const, void (C::*set)(M), bool copied = true) {
    return accessorField<C, M>(
        std::move(name), [get](const C& c) { return (c.*get)(); }, [set](C& c, M m) { (c.*set)(std::move(m)); }, copied);
}

// A glm::vec4 colour member declared as a colour, so templates write it as one.
template <class C>
FieldInfo colorField(std::string name, glm::vec4 C::*member) {
    return accessorField<C, Color>(
        std::move(name), [member](const C& c) { return Color(c.*member); },
        [member](C& c, Color v) { c.*member = v.toVec4(); });
}

}  // namespace engine
