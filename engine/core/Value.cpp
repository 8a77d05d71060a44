// Value helpers.
#include "engine/core/Value.h"

namespace engine {

const char* valueTypeName(ValueType t) {
    switch (t) {
        case ValueType::Nil: return "nil";
        case ValueType::Bool: return "bool";
        case ValueType::Int: return "integer";
        case ValueType::Float: return "number";
        case ValueType::String: return "string";
        case ValueType::Vec2: return "Vector2";
        case ValueType::Vec3: return "Vector3";
        case ValueType::Vec4: return "Vector4";
        case ValueType::Quat: return "Quaternion";
        case ValueType::Object: return "Object";
    }
    return "?";
}

bool valueToBool(const Value& v, bool& out) {
    if (auto* b = std::get_if<bool>(&v)) { out = *b; return true; }
    return false;
}

bool valueToInt(const Value& v, int64_t& out) {
    if (auto* i = std::get_if<int64_t>(&v)) { out = *i; return true; }
    if (auto* d = std::get_if<double>(&v)) { out = static_cast<int64_t>(*d); return true; }
    return false;
}

bool valueToDouble(const Value& v, double& out) {
    if (auto* d = std::get_if<double>(&v)) { out = *d; return true; }
    if (auto* i = std::get_if<int64_t>(&v)) { out = static_cast<double>(*i); return true; }
    return false;
}

}  // namespace engine
