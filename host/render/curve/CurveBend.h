// The drum bend every curve shader applies, for the C++ side (bounds, picking and the tests
// that hold both to the same numbers). A world point p rolls onto the cylinder whose axis runs
// along x through `axis` (a curve group's (x, y, z + radius)): its distance from the axis
// d = axis.z - p.z keeps, its height above the axis becomes an arc, angle
// a = clamp((p.y - axis.y) / d, -pi, pi), giving (p.x, axis.y + d sin a, axis.z - d cos a).
#pragma once
#include <glm/glm.hpp>

#include "engine/render/RenderBounds.h"

struct CurveBend {
    static glm::vec3 Bend(glm::vec3 world, glm::vec3 axis);
    // The flat point a bent point came from (the inverse, for picking on the drum's front).
    static glm::vec3 Unbend(glm::vec3 bent, glm::vec3 axis);
};
