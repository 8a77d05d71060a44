// Registry fields read and written through a class's getter and setter, for classes that
// must see every write (to mark geometry or bounds changed).
#pragma once
#include <string>

#include "engine/core/ClassRegistry.h"

namespace engine {

template <class C, class M>
FieldInfo accessorField(std::string name, M (C::*get)() const, void (C::*set)(M), bool copied = true) {
    FieldInfo f;
    f.name = std::move(name);
    if constexpr (std::is_enum_v<M>) f.type = ValueType::Int;
    else f.type = FieldTraits<M>::type;
    f.get = [get](const Object& o) { return toValue((static_cast<const C&>(o).*get)()); };
    f.set = [set](Object& o, const Value& v) {
        M m{};
        if (!fromValue(v, m)) return false;
        (static_cast<C&>(o).*set)(m);
        return true;
    };
    f.copied = copied;
    return f;
}

}  // namespace engine
