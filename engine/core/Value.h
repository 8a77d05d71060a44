// A dynamically typed value: what the class registry reads from and writes into fields, what
// templates hold and what animation curves produce. Besides scalars and vectors it carries
// colours, rectangles, number, vector and string arrays, and references to assets of any class.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace engine {

class ClassInfo;

// Linear RGBA, each channel nominally 0..1 (values outside are kept: HDR tints, fades).
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr glm::vec4 toVec4() const { return {r, g, b, a}; }
    float& operator[](int i) { return this->*kParts[i]; }
    float operator[](int i) const { return this->*kParts[i]; }
    friend bool operator==(const Color&, const Color&) = default;

private:
    static constexpr float Color::*kParts[4] = {&Color::r, &Color::g, &Color::b, &Color::a};
};

// An axis-aligned rectangle: its corner with the smallest coordinates and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 position() const { return {x, y}; }
    glm::vec2 size() const { return {width, height}; }
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    float& operator[](int i) { return this->*kParts[i]; }
    float operator[](int i) const { return this->*kParts[i]; }
    friend bool operator==(const Rect&, const Rect&) = default;

private:
    static constexpr float Rect::*kParts[4] = {&Rect::x, &Rect::y, &Rect::width, &Rect::height};
};

using IntArray = std::vector<int64_t>;
using FloatArray = std::vector<float>;
using VectorArray = std::vector<glm::vec4>;
using StringArray = std::vector<std::string>;

// A reference to an asset (texture, template object, text, and any class registered later as
// an asset type). It holds the asset, so whatever refers to one keeps it loaded; it reads as
// none once the asset is destroyed (its bundle unloaded with its objects).
struct AssetRef {
    const ClassInfo* kind = nullptr;  // the class the referring field asks for
    std::shared_ptr<Object> object;

    Object* get() const { return object && !object->destroyed() ? object.get() : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.get() == b.get(); }
};

// Turns an asset path written in a template into the asset, loaded as `kind` (none: the type
// its path gives). Bundles and the built-in resources provide one; none and `error` set when
// the path names nothing of that kind.
class AssetResolver {
public:
    virtual ~AssetResolver() = default;
    virtual std::shared_ptr<Object> resolveAsset(std::string_view path, const ClassInfo* kind,
                                                 std::string* error) = 0;
};

// The order of ValueType follows the alternatives of Value.
enum class ValueType {
    Nil, Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Object,
    Color, Rect, IntArray, FloatArray, VectorArray, Asset, StringArray
};

using Value = std::variant<std::monostate, bool, int64_t, double, std::string, glm::vec2, glm::vec3, glm::vec4,
                           glm::quat, Ref<Object>, Color, Rect, IntArray, FloatArray, VectorArray, AssetRef,
                           StringArray>;

inline ValueType valueType(const Value& v) { return static_cast<ValueType>(v.index()); }
const char* valueTypeName(ValueType t);

// Conversions used by registry setters; numbers convert between int and float, colours and
// 4-vectors into each other, and number arrays into each other when no element is lost.
bool valueToBool(const Value& v, bool& out);
bool valueToInt(const Value& v, int64_t& out);
bool valueToDouble(const Value& v, double& out);
bool valueToColor(const Value& v, Color& out);
bool valueToVec4(const Value& v, glm::vec4& out);
bool valueToIntArray(const Value& v, IntArray& out);
bool valueToFloatArray(const Value& v, FloatArray& out);

// Component `part` of a value with named parts (vectors x y z w, colour r g b a, rectangle
// x y width height); -1 when the value has no part of that name.
int valuePartIndex(ValueType t, std::string_view part);
// Reads or writes one part; false when the value has no such part.
bool valueGetPart(const Value& v, int part, float& out);
bool valueSetPart(Value& v, int part, float x);

// The value between `a` and `b` at `t` (0..1): numbers, vectors, colours and rectangles
// blend linearly, rotations along the shortest arc; every other kind holds `a` until t reaches 1.
Value valueLerp(const Value& a, const Value& b, float t);

}  // namespace engine
