// Value helpers: names, conversions between related kinds, named parts and blending.
#include "engine/core/Value.h"

#include <cmath>

namespace engine {

// Works on a Value by the alternative it holds: names it, converts it to a related kind, reaches
// one float inside it, or blends two of them. The conversions try the exact alternative first,
// then the related ones, and return false with the output untouched when none fits. Part access
// takes two steps: valuePartIndex turns a name into an index from the type alone, and valueGetPart
// or valueSetPart applies that index to a value through partOf.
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
        case ValueType::Color: return "Color";
        case ValueType::Rect: return "Rect";
        case ValueType::IntArray: return "integer array";
        case ValueType::FloatArray: return "number array";
        case ValueType::VectorArray: return "vector array";
        case ValueType::Asset: return "asset";
        case ValueType::StringArray: return "string array";
    }
    // Reached only by a number outside the enumerators; the switch has no default, so compilers
    // can warn when a new kind lacks a name.
    return "?";
}

// Strict on purpose of type: numbers are not read as true or false, so an integer 1 returns false
// here.
bool valueToBool(const Value& v, bool& out) {
    if (auto* b = std::get_if<bool>(&v)) { out = *b; return true; }
    return false;
}

namespace {
// Whether a double truncates to an int64: [-2^63, 2^63) (NaN and infinities do not).
bool fitsInt64(double d) { return d >= -9223372036854775808.0 && d < 9223372036854775808.0; }
}  // namespace

bool valueToInt(const Value& v, int64_t& out) {
    if (auto* i = std::get_if<int64_t>(&v)) { out = *i; return true; }
    if (auto* d = std::get_if<double>(&v)) {
        // Casting a double outside the int64 range, or a NaN, is undefined behaviour, so the range
        // is tested first. Values that pass lose their fraction toward zero: 2.9 gives 2 and -2.9
        // gives -2.
        if (!fitsInt64(*d)) return false;
        out = static_cast<int64_t>(*d);
        return true;
    }
    return false;
}

bool valueToDouble(const Value& v, double& out) {
    if (auto* d = std::get_if<double>(&v)) { out = *d; return true; }
    // Integers beyond 2^53 in magnitude may round to a neighbouring double.
    if (auto* i = std::get_if<int64_t>(&v)) { out = static_cast<double>(*i); return true; }
    return false;
}

bool valueToColor(const Value& v, Color& out) {
    if (auto* c = std::get_if<Color>(&v)) { out = *c; return true; }
    if (auto* q = std::get_if<glm::vec4>(&v)) { out = Color(*q); return true; }
    return false;
}

bool valueToVec4(const Value& v, glm::vec4& out) {
    if (auto* q = std::get_if<glm::vec4>(&v)) { out = *q; return true; }
    if (auto* c = std::get_if<Color>(&v)) { out = c->toVec4(); return true; }
    return false;
}

bool valueToIntArray(const Value& v, IntArray& out) {
    if (auto* a = std::get_if<IntArray>(&v)) { out = *a; return true; }
    if (auto* f = std::get_if<FloatArray>(&v)) {
        // Filled aside and moved out only at the end, so a bad element halfway through leaves the
        // caller's array as it was.
        IntArray r;
        r.reserve(f->size());
        for (float x : *f) {
            // Unlike valueToInt, a fraction is refused rather than cut: 2.0 passes, 2.5 fails the
            // whole array. NaN fails the first test because it differs from itself; an infinity
            // equals its own truncation and is caught by the range test.
            if (x != std::trunc(x) || !fitsInt64(x)) return false;
            r.push_back(static_cast<int64_t>(x));
        }
        out = std::move(r);
        return true;
    }
    return false;
}

bool valueToFloatArray(const Value& v, FloatArray& out) {
    if (auto* f = std::get_if<FloatArray>(&v)) { out = *f; return true; }
    if (auto* a = std::get_if<IntArray>(&v)) {
        out.assign(a->begin(), a->end());
        return true;
    }
    return false;
}

int valuePartIndex(ValueType t, std::string_view part) {
    // The position in the list is the part index, so the lists must keep the order partOf uses.
    // For a colour "b" gives 2, for a rectangle "width" gives 2. Matching is exact, including
    // case.
    auto at = [&](std::initializer_list<std::string_view> names, int count) {
        int i = 0;
        for (auto n : names) {
            if (i >= count) break;
            if (n == part) return i;
            ++i;
        }
        return -1;
    };
    switch (t) {
        case ValueType::Vec2: return at({"x", "y"}, 2);
        case ValueType::Vec3: return at({"x", "y", "z"}, 3);
        case ValueType::Vec4:
        case ValueType::Quat: return at({"x", "y", "z", "w"}, 4);
        case ValueType::Color: return at({"r", "g", "b", "a"}, 4);
        case ValueType::Rect: return at({"x", "y", "width", "height"}, 4);
        default: return -1;
    }
}

namespace {
// Quaternion parts are written x, y, z, w whatever the storage order.
float* partOf(Value& v, int part) {
    // Takes the -1 of valuePartIndex, so a failed name lookup can be passed straight on.
    if (part < 0) return nullptr;
    if (auto* x = std::get_if<glm::vec2>(&v)) return part < 2 ? &(*x)[part] : nullptr;
    if (auto* x = std::get_if<glm::vec3>(&v)) return part < 3 ? &(*x)[part] : nullptr;
    if (auto* x = std::get_if<glm::vec4>(&v)) return part < 4 ? &(*x)[part] : nullptr;
    if (auto* x = std::get_if<glm::quat>(&v)) {
        // Addressed by member name because glm's quaternion may store w first, where plain
        // indexing would return the wrong part.
        float* xyzw[] = {&x->x, &x->y, &x->z, &x->w};
        return part < 4 ? xyzw[part] : nullptr;
    }
    if (auto* x = std::get_if<Color>(&v)) return part < 4 ? &(*x)[part] : nullptr;
    if (auto* x = std::get_if<Rect>(&v)) return part < 4 ? &(*x)[part] : nullptr;
    return nullptr;
}
}  // namespace

bool valueGetPart(const Value& v, int part, float& out) {
    // The const is cast away only to share partOf; the pointer is read here and never written.
    float* p = partOf(const_cast<Value&>(v), part);
    if (!p) return false;
    out = *p;
    return true;
}

bool valueSetPart(Value& v, int part, float x) {
    float* p = partOf(v, part);
    if (!p) return false;
    *p = x;
    // Only the one float changes: a quaternion edited part by part is not normalized again here.
    return true;
}

Value valueLerp(const Value& a, const Value& b, float t) {
    // Kinds are compared exactly, with no conversion: an integer and a float do not blend but
    // switch from a to b at t = 1.
    if (a.index() != b.index()) return t < 1.0f ? a : b;
    return std::visit(
        [&](const auto& x) -> Value {
            using X = std::decay_t<decltype(x)>;
            const X& y = std::get<X>(b);
            if constexpr (std::is_same_v<X, double>) {
                return x + (y - x) * static_cast<double>(t);
            } else if constexpr (std::is_same_v<X, int64_t>) {
                // Blended as a double and rounded to the nearest integer, halves away from zero:
                // from 0 to 5 at t = 0.5 the 2.5 becomes 3.
                return static_cast<int64_t>(std::llround(static_cast<double>(x) + static_cast<double>(y - x) * t));
            } else if constexpr (std::is_same_v<X, glm::vec2> || std::is_same_v<X, glm::vec3> ||
                                 std::is_same_v<X, glm::vec4>) {
                // t is not clamped, so the linear kinds extrapolate outside 0..1: from 0 to 10 at
                // t = 1.5 gives 15.
                return x + (y - x) * t;
            } else if constexpr (std::is_same_v<X, glm::quat>) {
                return glm::slerp(x, y, t);
            } else if constexpr (std::is_same_v<X, Color>) {
                return Color(x.toVec4() + (y.toVec4() - x.toVec4()) * t);
            } else if constexpr (std::is_same_v<X, Rect>) {
                return Rect{x.x + (y.x - x.x) * t, x.y + (y.y - x.y) * t, x.width + (y.width - x.width) * t,
                            x.height + (y.height - x.height) * t};
            } else {
                return t < 1.0f ? Value(x) : Value(y);
            }
        },
        a);
}

}  // namespace engine
