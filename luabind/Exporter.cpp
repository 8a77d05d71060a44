// The export declaration store.
#include "luabind/Exporter.h"

namespace luabind {

Exporter::Exporter() = default;
Exporter::~Exporter() = default;

// A class is identified by its TypeInfo address. When it is already listed, the existing entry
// comes back unchanged and the name and namespace passed in are ignored.
ClassDecl& Exporter::classDecl(TypeInfo& type, std::string name, std::string nameSpace) {
    for (auto& c : classes_)
        if (c->type == &type) return *c;
    auto d = std::make_unique<ClassDecl>();
    d->type = &type;
    // An unnamed class with id 7 becomes "Class7".
    d->name = name.empty() ? std::string("Class") + std::to_string(type.id) : std::move(name);
    d->nameSpace = std::move(nameSpace);
    type.name = d->fullName();
    type.exported = true;
    // Held by pointer, so the ClassDecl& inside a ClassExport stays valid when the vector grows.
    classes_.push_back(std::move(d));
    return *classes_.back();
}

const ClassDecl* Exporter::findClass(const TypeInfo* type) const {
    for (auto& c : classes_)
        if (c->type == type) return c.get();
    return nullptr;
}

void Exporter::addFunction(std::string name, std::string nameSpace, lua_CFunction fn, bool (*matches)(lua_State*),
                           const void* data, DescribeFn describe) {
    ClassDecl* ns = nullptr;
    // Entries without a type group free functions. One is added only when its namespace has none,
    // so at most one can match.
    for (auto& c : classes_)
        if (!c->type && c->nameSpace == nameSpace) ns = c.get();
    if (!ns) {
        auto d = std::make_unique<ClassDecl>();
        d->nameSpace = nameSpace;
        classes_.push_back(std::move(d));
        ns = classes_.back().get();
    }
    MemberDecl m;
    m.name = std::move(name);
    m.kind = MemberKind::StaticFunction;
    m.fn = fn;
    m.matches = matches;
    m.data = data;
    m.describe = describe;
    // Appended even when the name exists, which keeps overloads in declaration order.
    ns->members.push_back(std::move(m));
}

}  // namespace luabind
