// Animation clips: a length, a wrap mode, named events at times, and curves (of floats or of
// whole values) that drive registered fields of components in the player's object tree.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"

namespace engine {

enum class WrapMode { Once, Loop, ClampForever };

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
};

// How a key moves on to the next one: straight, held until the next key's time, or as a cubic
// Hermite segment leaving with this key's out-tangent and arriving with the next key's
// in-tangent (tangents in value units per second).
enum class KeyMode : uint8_t { Linear, Constant, Cubic };

struct CurveKey {
    float time = 0;
    float value = 0;
    KeyMode mode = KeyMode::Linear;
    float inTangent = 0, outTangent = 0;
};

// Before the first key and after the last the end values hold.
struct AnimationCurve {
    std::vector<CurveKey> keys;  // sorted by time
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
    SLOT_CLASS(AnimationClip)
public:
    explicit AnimationClip(std::string name = {}, float length = 1.0f, WrapMode wrap = WrapMode::Once)
        : length(length), wrapMode(wrap) {
        setName(std::move(name));
    }

    float length;
    WrapMode wrapMode;
    std::vector<AnimationEvent> events;  // kept sorted by time
    std::vector<AnimatedField> curves;

    void addEvent(AnimationEvent event);

    // Reads a clip from its JSON form (docs/animation-clip-format.md). Every curve's component
    // class and field are checked against the class registry: none, and `error` naming the
    // clip, the component and the field, when one is unknown or cannot be keyed.
    static std::shared_ptr<AnimationClip> Parse(std::string_view json, std::string_view sourceName, std::string* error);
    // The same check for a clip built in code.
    bool validate(std::string* error) const;
};

}  // namespace engine
