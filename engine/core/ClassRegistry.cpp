// The class registry.
#include "engine/core/ClassRegistry.h"

#include <cstdio>

namespace engine {

// Looks up classes by full name and fields by name, and checks numbers against a field's range.
// Field lookup walks from the class towards its bases, so a derived field hides a base field of
// the same name. Class identity is the ClassInfo's address, which the registry keeps stable by
// owning each one on the heap.
const FieldInfo* ClassInfo::findField(std::string_view fieldName) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (auto& f : c->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

namespace {
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}
}  // namespace

std::string FieldInfo::rangeProblem(const Value& v) const {
    const auto check = [&](double x) -> std::string {
        // Empty means accepted. A uint32_t field given -1 yields "-1 is not in 0..4294967295".
        if (inRange(x)) return {};
        if (!std::isfinite(x)) return number(x) + " is not a finite number";
        return number(x) + " is not in " + number(minimum) + ".." + number(maximum);
    };
    if (auto* d = std::get_if<double>(&v)) return check(*d);
    if (auto* i = std::get_if<int64_t>(&v)) return check(double(*i));
    if (auto* a = std::get_if<FloatArray>(&v))
        for (float x : *a)
            if (auto p = check(x); !p.empty()) return p;
    if (auto* a = std::get_if<IntArray>(&v))
        for (int64_t x : *a)
            if (auto p = check(double(x)); !p.empty()) return p;
    return {};
}

bool ClassInfo::isA(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == other) return true;
    return false;
}

ClassRegistry& ClassRegistry::global() {
    // Created on first use, because classes register from static initializers in other source
    // files.
    static ClassRegistry registry;
    return registry;
}

ClassInfo& ClassRegistry::add(std::unique_ptr<ClassInfo> info) {
    auto key = info->fullName();
    auto it = byName_.find(key);
    // The first registration of a name wins; the new description is dropped and the caller gets
    // the existing one.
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
