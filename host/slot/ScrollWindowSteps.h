// The whole item steps in a scroll movement: while |distance| > width, one step of width
// towards zero. Counted at once, so a huge jump cannot spin the loop on a float that no
// longer changes; a width of 0 or less takes no steps.
#pragma once
#include <cmath>
#include <cstdint>

// Positive: steps taken off a positive distance; negative: off a negative one.
inline int64_t ScrollWindowSteps(float& distance, float width) {
    if (!(width > 0) || !(std::fabs(distance) > width)) return 0;
    const bool positive = distance > 0;
    double left = std::fabs(double(distance));
    int64_t n = int64_t(std::fmin(std::ceil(left / width) - 1.0, 1e15));
    if (n < 1) n = 1;
    left -= double(n) * width;
    if (left > width) {  // a rounding above width
        left -= width;
        ++n;
    }
    distance = float(positive ? left : -left);
    return positive ? n : -n;
}
