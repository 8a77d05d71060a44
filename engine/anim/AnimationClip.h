// Animation clips: a length, a wrap mode, named events at times and float curves that drive
// registered fields of components in the player's object tree.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

enum class WrapMode { Once, Loop, ClampForever };

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
};

// Piecewise linear; before the first key and after the last the end values hold.
struct AnimationCurve {
    std::vector<std::pair<float, float>> keys;  // (time, value), sorted by time
    float evaluate(float time) const;
};

// `path` is a child path below the player's object ("" for the object itself), `type` a
// registered class name, `field` a field name with an optional ".x"/".y"/".z"/".w" for one
// component of a vector.
struct AnimatedField {
    std::string path;
    std::string type;
    std::string field;
    AnimationCurve curve;
};

class AnimationClip : public Object {
public:
    explicit AnimationClip(std::string name = {}, float length = 1.0f, WrapMode wrap = WrapMode::Once)
        : length(length), wrapMode(wrap) {
        setName(std::move(name));
    }
    const char* typeName() const override { return "AnimationClip"; }

    float length;
    WrapMode wrapMode;
    std::vector<AnimationEvent> events;  // kept sorted by time
    std::vector<AnimatedField> curves;

    void addEvent(AnimationEvent event);
};

}  // namespace engine
