// The authored curve handed to the scripts, with Evaluate on the curve itself.
#include "host/render/curve/CustomAnimationCurve.h"

#include <algorithm>

#include "luabind/Declare.h"

// Turns the authored 4-vectors into an engine curve with its keys in time order, and exports the
// curve type so that scripts can evaluate it.
engine::AnimationCurve CustomAnimationCurve::GetAnimationCurve() const {
    engine::AnimationCurve curve;
    curve.keys.reserve(m_AnimationCurve.size());
    for (const glm::vec4& k : m_AnimationCurve) curve.keys.push_back({k.x, k.y, engine::KeyMode::Cubic, k.z, k.w});
    // Authored keys may be in any order. The stable sort keeps keys of equal time as authored:
    // times 1, 0, 1 with values 3, 5, 7 become 0:5, 1:3, 1:7.
    std::stable_sort(curve.keys.begin(), curve.keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return curve;
}

SLOT_DECLARE(CustomAnimationCurve, "CustomAnimationCurve") {
    c.base<engine::Component>()
        .field<&CustomAnimationCurve::m_AnimationCurve>("m_AnimationCurve")
        .method<&CustomAnimationCurve::GetAnimationCurve>("GetAnimationCurve");
}

SLOT_EXPORT(engine::AnimationCurve, "AnimationCurve") {
    // The length counts keys; it is not a duration.
    c.sharedConstructor<>()
        .method<&engine::AnimationCurve::evaluate>("Evaluate")
        .params({"time"})
        .readonly("length", [](const engine::AnimationCurve& a) { return int(a.keys.size()); });
}
