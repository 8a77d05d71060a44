// The class registry.
#include "engine/core/ClassRegistry.h"

namespace engine {

// Finds classes by full name and climbs base links from a class towards its root, so the nearest
// declaration of a field wins over one further up.
const FieldInfo* ClassInfo::findField(std::string_view fieldName) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (auto& f : c->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

bool ClassInfo::isA(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == other) return true;
    return false;
}

ClassRegistry& ClassRegistry::global() {
    static ClassRegistry registry;
    return registry;
}

ClassInfo& ClassRegistry::add(std::unique_ptr<ClassInfo> info) {
    auto key = info->fullName();
    auto it = byName_.find(key);
    // A second class with the same full name is dropped and the caller gets the first, so
    // references already handed out stay valid.
    if (it != byName_.end()) return *it->second;
    ClassInfo& ref = *info;
    order_.push_back(info.get());
    byName_.emplace(std::move(key), std::move(info));
    return ref;
}

const ClassInfo* ClassRegistry::find(std::string_view fullName) const {
    auto it = byName_.find(std::string(fullName));
    return it == byName_.end() ? nullptr : it->second.get();
}

}  // namespace engine
