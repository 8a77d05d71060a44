// A dynamically typed value: what the class registry reads from and writes into fields, what
// templates hold and what animation curves produce.
#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace engine {

enum class ValueType { Nil, Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Object };

using Value = std::variant<std::monostate, bool, int64_t, double, std::string, glm::vec2, glm::vec3, glm::vec4,
                           glm::quat, Ref<Object>>;

inline ValueType valueType(const Value& v) { return static_cast<ValueType>(v.index()); }
const char* valueTypeName(ValueType t);

// Conversions used by registry setters; numbers convert between int and float.
bool valueToBool(const Value& v, bool& out);
bool valueToInt(const Value& v, int64_t& out);
bool valueToDouble(const Value& v, double& out);

}  // namespace engine
