// Holds one authored keyframed curve for the scripts. Templates key it as a list of
// (time, value, in-tangent, out-tangent), one 4-vector per key, joined by cubic segments.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

class CustomAnimationCurve : public engine::Component {
    SLOT_CLASS(CustomAnimationCurve)
public:
    std::vector<glm::vec4> m_AnimationCurve;

    // The authored keys as a curve (built on each call; the holder never changes them).
    engine::AnimationCurve GetAnimationCurve() const;
};
