// Clip data: event ordering, curve evaluation, the JSON form and its check against the
// class registry, and the ".anim.json" asset type.
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <rapidjson/document.h>

#include "engine/core/ClassRegistry.h"
#include "engine/io/AssetTypes.h"

namespace engine {

// The function-local static runs the builder once, on the first call, however early that comes.
// The clipAssets constant at the end of the file makes such a call while statics are still being
// initialised.
const ClassInfo& AnimationClip::staticClass() {
    static const ClassInfo& c = ClassBuilder<AnimationClip>("AnimationClip").done();
    return c;
}
SLOT_REGISTER(AnimationClip);

// Needs keys sorted by time, which Parse enforces. A curve without keys gives 0, and times outside
// the keys hold the first or last value instead of extrapolating.
float AnimationCurve::evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than time. The two returns above rule out both ends, so
    // *it and *(it - 1) both exist. Where two keys share a time, the later one becomes k0, so the
    // curve jumps there.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& k1 = *it;
    const CurveKey& k0 = *(it - 1);
    const float span = k1.time - k0.time;
    // Sorted keys give k0.time <= time < k1.time, hence a positive span. The guard keeps the
    // division below from meeting zero if the keys are out of order.
    if (span <= 0) return k1.value;
    const float u = (time - k0.time) / span;
    // The left key's mode shapes the whole segment up to the next key, so the last key's mode has
    // no effect.
    switch (k0.mode) {
    case KeyMode::Constant: return k0.value;
    case KeyMode::Linear: return k0.value + (k1.value - k0.value) * u;
    case KeyMode::Cubic: {
        // Hermite basis; tangents are per second, so they scale with the segment's span.
        const float u2 = u * u, u3 = u2 * u;
        // Keys (time 0, value 0) and (time 2, value 10) with flat tangents give 5 at time 1, where
        // u is 0.5. An outTangent of 4 on the first key adds 0.125 * 2 * 4 = 1, making 6.
        return (2 * u3 - 3 * u2 + 1) * k0.value + (u3 - 2 * u2 + u) * span * k0.outTangent +
               (-2 * u3 + 3 * u2) * k1.value + (u3 - u2) * span * k1.inTangent;
    }
    }
    return k0.value;
}

// Same key search and end behaviour as AnimationCurve::evaluate, but there are no modes: each
// segment blends through valueLerp. Without keys the result is a default-constructed Value.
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

// Inserting by binary search keeps events sorted by time, so Parse can add them in whatever order
// the JSON lists them. The search relies on the list being sorted already.
void AnimationClip::addEvent(AnimationEvent event) {
    // Events at equal times keep the order they were added in.
    auto at = std::upper_bound(events.begin(), events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(at, std::move(event));
}

namespace {

using JV = rapidjson::Value;

// Names of the parts a whole-value key splits into, by field type; none for single numbers.
std::vector<std::string_view> partNames(ValueType t) {
    // The order matters: Parse uses a name's index to pick the matching number in a key's array.
    // Four names is also the limit there, since its per-key buffers hold four floats.
    switch (t) {
    case ValueType::Vec2: return {"x", "y"};
    case ValueType::Vec3: return {"x", "y", "z"};
    case ValueType::Vec4: return {"x", "y", "z", "w"};
    case ValueType::Color: return {"r", "g", "b", "a"};
    case ValueType::Rect: return {"x", "y", "width", "height"};
    default: return {};
    }
}

// Int and Bool fields are keyed as plain numbers through a float curve, while types with parts are
// keyed part by part.
bool keyable(ValueType t) {
    return t == ValueType::Float || t == ValueType::Int || t == ValueType::Bool || !partNames(t).empty();
}

// The registered field a curve names ("field" or "field.part"), with the type it keys.
const FieldInfo* resolveField(const ClassInfo& info, std::string_view name, ValueType& keyedType) {
    // The full name is tried first, so a registered field whose own name contains a dot wins over
    // reading it as a part.
    if (const FieldInfo* f = info.findField(name)) {
        keyedType = f->type;
        return f;
    }
    // Splits at the last dot: "tint.r" looks up the field "tint" and then its part "r". A part
    // always keys as Float, whatever the type of the whole field. On failure keyedType is left
    // untouched.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return nullptr;
    const FieldInfo* f = info.findField(name.substr(0, dot));
    if (!f || valuePartIndex(f->type, name.substr(dot + 1)) < 0) return nullptr;
    keyedType = ValueType::Float;
    return f;
}

// Carries the clip's name and the optional error string through the checks. fail() always returns
// false, so bool functions can return it directly, and Parse discards it with a comma to return
// nullptr.
struct ClipReader {
    std::string clip;
    std::string* error;
    bool fail(const std::string& what) {
        if (error) *error = "animation clip '" + clip + "': " + what;
        return false;
    }
    // A number, or with `n` > 0 an array of n numbers.
    bool numbers(const JV& v, size_t n, float* out, const std::string& where) {
        // A count of 0 still writes one float, so out needs room for at least one.
        if (n == 0) {
            if (!v.IsNumber()) return fail(where + " must be a number");
            out[0] = v.GetFloat();
            return finite(out, 1, where);
        }
        // For a Color, 0.5 becomes 0.5 in all four parts. Parse reads tangents through here too,
        // so the shorthand also works for "in" and "out".
        if (v.IsNumber()) {  // one number for every part
            std::fill(out, out + n, v.GetFloat());
            return finite(out, n, where);
        }
        if (!v.IsArray() || v.Size() != n) return fail(where + " must be " + std::to_string(n) + " numbers");
        for (rapidjson::SizeType i = 0; i < n; ++i) {
            if (!v[i].IsNumber()) return fail(where + " must be " + std::to_string(n) + " numbers");
            out[i] = v[i].GetFloat();
        }
        return finite(out, n, where);
    }
    // Numbers beyond float range read as infinities: refused, as no curve can reach them.
    bool finite(const float* v, size_t n, const std::string& where) {
        for (size_t i = 0; i < n; ++i)
            if (!std::isfinite(v[i])) return fail(where + " is out of the range of numbers");
        return true;
    }
};

// Matches exact lower-case words and leaves out unchanged when none fits.
bool parseMode(std::string_view s, KeyMode& out) {
    if (s == "linear") out = KeyMode::Linear;
    else if (s == "constant") out = KeyMode::Constant;
    else if (s == "cubic") out = KeyMode::Cubic;
    else return false;
    return true;
}

}  // namespace

// Checks each curve's component and field against the class registry and stops at the first
// problem. Key times, events and length are not looked at.
bool AnimationClip::validate(std::string* error) const {
    ClipReader r{name(), error};
    for (const AnimatedField& f : curves) {
        const ClassInfo* info = ClassRegistry::global().find(f.type);
        if (!info || !info->isComponent) return r.fail("unknown component '" + f.type + "' (field '" + f.field + "')");
        ValueType keyed = ValueType::Nil;
        if (!resolveField(*info, f.field, keyed)) return r.fail("component '" + f.type + "' has no field '" + f.field + "'");
        // Only float curves need a keyable type; a curve with whole-value keys in values may
        // target other types. Curves that Parse split pass as well, because a name such as
        // "tint.r" resolves to Float.
        if (f.values.empty() && !keyable(keyed))
            return r.fail("component '" + f.type + "' field '" + f.field + "' is a " + valueTypeName(keyed) + ", which curves cannot key");
    }
    return true;
}

// Builds a clip from JSON, returning null at the first error with the reason in error if one was
// given. The half-built clip is then released with its shared_ptr. Members it does not look for
// are ignored.
std::shared_ptr<AnimationClip> AnimationClip::Parse(std::string_view json, std::string_view sourceName, std::string* error) {
    ClipReader r{std::string(sourceName), error};
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return r.fail("not a JSON object"), nullptr;
    // Named after its file unless it names itself: "ui/glow.anim.json" is "glow".
    std::string_view stem = sourceName.substr(sourceName.rfind('/') + 1);
    // Cuts at the first dot, so "glow.v2.anim.json" also becomes "glow". Without a slash, rfind
    // gives npos, and adding 1 wraps to 0, which keeps the whole name.
    stem = stem.substr(0, stem.find('.'));
    auto clip = std::make_shared<AnimationClip>(std::string(stem));
    if (doc.HasMember("name") && doc["name"].IsString()) {
        clip->setName(doc["name"].GetString());
        // From here on, errors quote the clip's own name instead of the source name.
        r.clip = clip->name();
    }
    if (doc.HasMember("length")) {
        // Writing the test as !(x >= 0) refuses NaN along with negatives; isfinite catches numbers
        // too large for a float.
        if (!doc["length"].IsNumber() || !(doc["length"].GetFloat() >= 0) || !std::isfinite(doc["length"].GetFloat()))
            return r.fail("length must be a finite number >= 0"), nullptr;
        clip->length = doc["length"].GetFloat();
    }
    if (doc.HasMember("wrap")) {
        const std::string_view w = doc["wrap"].IsString() ? doc["wrap"].GetString() : "";
        if (w == "once") clip->wrapMode = WrapMode::Once;
        else if (w == "loop") clip->wrapMode = WrapMode::Loop;
        else if (w == "clamp") clip->wrapMode = WrapMode::ClampForever;
        else return r.fail("wrap must be \"once\", \"loop\" or \"clamp\""), nullptr;
    }
    if (doc.HasMember("events")) {
        if (!doc["events"].IsArray()) return r.fail("events must be an array"), nullptr;
        for (const JV& e : doc["events"].GetArray()) {
            if (!e.IsObject() || !e.HasMember("time") || !e["time"].IsNumber() || !e.HasMember("function") ||
                !e["function"].IsString())
                return r.fail("each event needs a time and a function"), nullptr;
            if (!std::isfinite(e["time"].GetFloat())) return r.fail("an event time is out of the range of numbers"), nullptr;
            AnimationEvent ev{e["time"].GetFloat(), e["function"].GetString(), {}};
            // A parameter that is not a string is skipped without an error, leaving
            // stringParameter empty.
            if (e.HasMember("parameter") && e["parameter"].IsString()) ev.stringParameter = e["parameter"].GetString();
            clip->addEvent(std::move(ev));
        }
    }
    if (doc.HasMember("curves") && !doc["curves"].IsArray()) return r.fail("curves must be an array"), nullptr;
    float lastKey = 0;
    if (doc.HasMember("curves")) {
        for (const JV& c : doc["curves"].GetArray()) {
            if (!c.IsObject() || !c.HasMember("component") || !c["component"].IsString() || !c.HasMember("field") ||
                !c["field"].IsString() || !c.HasMember("keys") || !c["keys"].IsArray())
                return r.fail("each curve needs a component, a field and keys"), nullptr;
            const std::string type = c["component"].GetString();
            const std::string field = c["field"].GetString();
            const std::string path = c.HasMember("path") && c["path"].IsString() ? c["path"].GetString() : "";
            // The field's type has to be known before any key is read, because it decides how many
            // numbers each key holds.
            const ClassInfo* info = ClassRegistry::global().find(type);
            if (!info || !info->isComponent) return r.fail("unknown component '" + type + "' (field '" + field + "')"), nullptr;
            ValueType keyed = ValueType::Nil;
            if (!resolveField(*info, field, keyed))
                return r.fail("component '" + type + "' has no field '" + field + "'"), nullptr;
            if (!keyable(keyed))
                return r.fail("component '" + type + "' field '" + field + "' is a " + valueTypeName(keyed) +
                              ", which curves cannot key"),
                       nullptr;
            // Whole colours, vectors and rectangles split into one float curve per part.
            const std::vector<std::string_view> parts = partNames(keyed);
            const size_t n = parts.size();
            // One curve per part, or a single curve when the field is a plain number and n is 0.
            std::vector<AnimationCurve> out(std::max<size_t>(n, 1));
            const std::string where = type + "." + field;
            float previous = -1;
            for (const JV& k : c["keys"].GetArray()) {
                if (!k.IsObject() || !k.HasMember("time") || !k["time"].IsNumber() || !k.HasMember("value"))
                    return r.fail(where + ": each key needs a time and a value"), nullptr;
                const float time = k["time"].GetFloat();
                if (!std::isfinite(time)) return r.fail(where + ": key time is out of the range of numbers"), nullptr;
                // AnimationCurve::evaluate searches by time and depends on this order. Equal times
                // are allowed and make a jump: keys at 0, 1, 1 and 2 switch value at time 1.
                if (time < previous) return r.fail(where + ": key times must not decrease"), nullptr;
                previous = time;
                lastKey = std::max(lastKey, time);
                KeyMode mode = KeyMode::Linear;
                if (k.HasMember("mode") && (!k["mode"].IsString() || !parseMode(k["mode"].GetString(), mode)))
                    return r.fail(where + ": mode must be \"linear\", \"constant\" or \"cubic\""), nullptr;
                // Zero-filled for each key, so a missing "in" or "out" means a flat tangent.
                std::array<float, 4> value{}, in{}, outT{};
                if (!r.numbers(k["value"], n, value.data(), where + ": value")) return nullptr;
                if (k.HasMember("in") && !r.numbers(k["in"], n, in.data(), where + ": in")) return nullptr;
                if (k.HasMember("out") && !r.numbers(k["out"], n, outT.data(), where + ": out")) return nullptr;
                // The range check covers single numbers stored under a registered field name. For
                // a part such as "tint.r", findField returns null and the check is skipped.
                if (n == 0)
                    if (const FieldInfo* fi = info->findField(field); fi) {
                        if (std::string problem = fi->rangeProblem(Value(double(value[0]))); !problem.empty())
                            return r.fail(where + ": value " + problem), nullptr;
                    }
                // Each part's curve gets a key with the same time and mode, but its own value and
                // tangents.
                for (size_t p = 0; p < out.size(); ++p) out[p].keys.push_back({time, value[p], mode, in[p], outT[p]});
            }
            if (n == 0) {
                clip->curves.push_back({path, type, field, std::move(out[0]), {}});
            } else {
                // A "tint" colour becomes "tint.r", "tint.g", "tint.b" and "tint.a", names that
                // resolveField can look up again in validate.
                for (size_t p = 0; p < n; ++p)
                    clip->curves.push_back({path, type, field + "." + std::string(parts[p]), std::move(out[p]), {}});
            }
        }
    }
    // Curves ending at 1.5 and 2 give a length of 2; events do not count, and a clip without keys
    // gets 0. A length given in the JSON stands even if keys lie beyond it.
    if (!doc.HasMember("length")) clip->length = lastKey;
    return clip;
}

namespace {
// Passes the asset's name as the source name, so a clip that does not name itself is called after
// its file.
std::shared_ptr<Object> loadClipAsset(AssetSource& s, std::string* error) {
    return AnimationClip::Parse(s.bytes, s.name, error);
}
const AssetTypeRegistration clipAssets(AnimationClip::staticClass(), {".anim.json"}, loadClipAsset);
}  // namespace

}  // namespace engine
