// Clip data: event ordering and curve evaluation.
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

float AnimationCurve::evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().first) return keys.front().second;
    if (time >= keys.back().first) return keys.back().second;
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const std::pair<float, float>& k) { return t < k.first; });
    auto& [t1, v1] = *it;
    auto& [t0, v0] = *(it - 1);
    float span = t1 - t0;
    return span <= 0 ? v1 : v0 + (v1 - v0) * (time - t0) / span;
}

Value ValueCurve::evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const ValueKey& k) { return t < k.time; });
    const ValueKey& k1 = *it;
    const ValueKey& k0 = *(it - 1);
    const float span = k1.time - k0.time;
    return span <= 0 ? k1.value : valueLerp(k0.value, k1.value, (time - k0.time) / span);
}

void AnimationClip::addEvent(AnimationEvent event) {
    // Events at equal times keep the order they were added in.
    auto at = std::upper_bound(events.begin(), events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(at, std::move(event));
}

}  // namespace engine
