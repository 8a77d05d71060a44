// Animation clips: a length, a wrap mode, named events at times, and curves (of floats or of
// whole values) that drive registered fields of components in the player's object tree.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Value.h"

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

// Keys holding whole values (colours, vectors, rectangles, rotations, and any other kind).
// Between two keys the value blends as valueLerp does: kinds that cannot blend hold the
// earlier key's value until the next key's time.
struct ValueKey {
    float time = 0;
    Value value;
};
struct ValueCurve {
    std::vector<ValueKey> keys;  // sorted by time
    bool empty() const { return keys.empty(); }
    Value evaluate(float time) const;
};

// `path` is a child path below the player's object ("" for the object itself), `type` a
// registered class name, `field` a field name, optionally with one named part of it
// (".x" … ".w" of a vector, ".r" … ".a" of a colour, ".x", ".y", ".width", ".height" of a
// rectangle) driven by the float `curve`. With `values` keyed the whole field follows them
// and `curve` is unused.
struct AnimatedField {
    std::string path;
    std::string type;
    std::string field;
    AnimationCurve curve;
    ValueCurve values;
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
