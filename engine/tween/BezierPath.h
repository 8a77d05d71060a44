// A chain of cubic Bézier segments walked by arc length, so a mover keeps a constant speed
// however the control points bunch up.
#pragma once
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class BezierPath {
public:
    // Control points: start, then (control, control, end) per segment, so 3n+1 points.
    // Returns false (and sets `error`) for any other count.
    bool setPoints(std::vector<glm::vec3> points, std::string* error = nullptr);
    // The same, copied into the storage this path already has: a path set again with as many
    // points allocates nothing.
    bool setPoints(std::span<const glm::vec3> points, std::string* error = nullptr);
    const std::vector<glm::vec3>& points() const { return points_; }
    int segmentCount() const { return int(points_.size() / 3); }

    float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
    // The point at arc length `distance` from the start (clamped to the path).
    glm::vec3 pointAtDistance(float distance) const;
    // The point at curve parameter u (0..segmentCount) — no arc-length correction.
    glm::vec3 pointAtParameter(float u) const;

private:
    static constexpr int kSamplesPerSegment = 64;
    std::vector<glm::vec3> points_;
    std::vector<float> cumulative_;  // arc length at each sample, first is 0
};

}  // namespace engine
