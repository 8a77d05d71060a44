// Arc-length table of a Bézier chain: sampled densely once, then looked up by binary search.
#include "engine/tween/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Walks a curve chain at even speed by way of a distance table. setPoints checks the points, then
// sums the chord lengths between samples into cumulative_. pointAtDistance turns a distance into a
// curve parameter through that table, and pointAtParameter evaluates the cubic there. Before
// points are set, both give the origin.
bool BezierPath::setPoints(std::vector<glm::vec3> points, std::string* error) {
    return setPoints(std::span<const glm::vec3>(points), error);
}

bool BezierPath::setPoints(std::span<const glm::vec3> points, std::string* error) {
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) {
        if (error) *error = "a Bezier path needs 3n+1 control points, got " + std::to_string(points.size());
        return false;
    }
    for (size_t i = 0; i < points.size(); ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z)) {
            if (error) *error = "control point " + std::to_string(i + 1) + " is not a finite position";
            return false;
        }
    // Reached only after both checks pass, so a rejected set leaves the old path whole.
    points_.assign(points.begin(), points.end());
    const int samples = segmentCount() * kSamplesPerSegment;
    cumulative_.assign(size_t(samples) + 1, 0.0f);
    glm::vec3 prev = points_.front();
    for (int i = 1; i <= samples; ++i) {
        const glm::vec3 p = pointAtParameter(float(i) / kSamplesPerSegment);
        cumulative_[size_t(i)] = cumulative_[size_t(i) - 1] + glm::distance(prev, p);
        prev = p;
    }
    return true;
}

glm::vec3 BezierPath::pointAtParameter(float u) const {
    if (points_.size() < 4) return points_.empty() ? glm::vec3(0) : points_.front();
    const int n = segmentCount();
    u = std::clamp(u, 0.0f, float(n));
    // At u = n the last segment is used with t = 1.
    const int seg = std::min(int(u), n - 1);
    const float t = u - float(seg);
    const glm::vec3* p = &points_[size_t(seg) * 3];
    const float s = 1.0f - t;
    return s * s * s * p[0] + 3.0f * s * s * t * p[1] + 3.0f * s * t * t * p[2] + t * t * t * p[3];
}

glm::vec3 BezierPath::pointAtDistance(float distance) const {
    if (cumulative_.empty()) return points_.empty() ? glm::vec3(0) : points_.front();
    distance = std::clamp(distance, 0.0f, length());
    auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), distance);
    if (it == cumulative_.begin()) return points_.front();
    const size_t i = size_t(it - cumulative_.begin());
    // The search gives the first sample at or beyond the distance, so a lies below it. With a = 2
    // and b = 4, a distance of 3 gives f = 0.5.
    const float a = cumulative_[i - 1], b = cumulative_[i];
    const float f = b > a ? (distance - a) / (b - a) : 0.0f;
    return pointAtParameter((float(i - 1) + f) / kSamplesPerSegment);
}

}  // namespace engine
