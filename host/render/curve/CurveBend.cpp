// The bend and its inverse; docs/rendering.md ("Curved display") states the same formula.
#include "host/render/curve/CurveBend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

glm::vec3 CurveBend::Bend(glm::vec3 p, glm::vec3 axis) {
    const float d = axis.z - p.z;
    if (!(std::abs(d) > 1e-6f)) return p;  // on the axis itself: nothing to roll
    const float pi = std::numbers::pi_v<float>;
    const float a = std::clamp((p.y - axis.y) / d, -pi, pi);
    return {p.x, axis.y + d * std::sin(a), axis.z - d * std::cos(a)};
}

glm::vec3 CurveBend::Unbend(glm::vec3 b, glm::vec3 axis) {
    const float dy = b.y - axis.y, dz = axis.z - b.z;
    const float d = std::sqrt(dy * dy + dz * dz);
    if (!(d > 1e-6f)) return b;
    const float a = std::atan2(dy, dz);
    return {b.x, axis.y + a * d, axis.z - d};
}
