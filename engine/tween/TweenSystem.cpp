// Tween stepping: delays, cycles with restart or back-and-forth loops, eases, and completion.
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Runs tweens kept in two lanes: floats_, one array per field, for plain writes to a float, and
// the paired hot_ and cold_ records for the rest. Creating calls append an entry and return a
// handle, through which the setters find it again. applyAnimation steps both lanes with the
// world's clock. A tween that ends or is killed is only marked dead; compact removes it once no
// step is running, so indices hold while callbacks add or kill tweens during a step.
TweenSystem::TweenSystem(World& world) : world_(world) {}
TweenSystem::~TweenSystem() = default;

// Appends to hot_ and cold_ together, because one index names the same tween in both. The creating
// methods then fill in the rest through back(), so nothing may be added in between. A negative
// duration becomes 0, which ends on the first step after any delay.
TweenHandle TweenSystem::add(Kind kind, float duration, const Object* target) {
    Hot h;
    h.handle = next_ += 2;  // even: the record lane
    h.kind = kind;
    h.duration = std::max(duration, 0.0f);
    // Kept apart from the reference itself, so a target that has since gone can be told from a
    // tween that never had one.
    h.hasTarget = target != nullptr;
    hot_.push_back(h);
    cold_.emplace_back();
    cold_.back().target.reset(target);
    return h.handle;
}

TweenHandle TweenSystem::value(float from, float to, float duration, std::function<void(float)> setter,
                               const Object* target) {
    const TweenHandle h = add(Kind::Setter, duration, target);
    hot_.back().from = from;
    hot_.back().to = to;
    // The start value is given, so there is nothing to capture from a target.
    hot_.back().started = true;
    cold_.back().setter = std::move(setter);
    return h;
}

// The tween holds a bare pointer and no target to watch, so the float must outlive it or the
// caller must kill the tween first.
TweenHandle TweenSystem::valueInto(float* destination, float from, float to, float duration) {
    if (!destination) return 0;
    const TweenHandle h = (next_ += 2) | 1u;
    // One index spans all these arrays, so each needs exactly one new entry here; a field left out
    // would shift the values of later tweens.
    FloatLane& f = floats_;
    f.handle.push_back(h);
    f.elapsed.push_back(0);
    f.duration.push_back(std::max(duration, 0.0f));
    f.from.push_back(from);
    f.to.push_back(to);
    f.delay.push_back(0);
    f.cycle.push_back(0);
    f.loops.push_back(1);
    f.ease.push_back(Ease::Linear);
    f.flags.push_back(0);
    f.destination.push_back(destination);
    f.id.emplace_back();
    f.complete.emplace_back();
    return h;
}

// Only the end value is stored. The start is read from the graphic by capture on the first step
// after any delay. A null graphic gives handle 0, which the setters reject.
TweenHandle TweenSystem::fade(Graphic* graphic, float to, float duration) {
    if (!graphic) return 0;
    const TweenHandle h = add(Kind::FadeGraphic, duration, graphic);
    hot_.back().to = to;
    return h;
}

TweenHandle TweenSystem::fade(SpriteRenderer* renderer, float to, float duration) {
    if (!renderer) return 0;
    const TweenHandle h = add(Kind::FadeSprite, duration, renderer);
    hot_.back().to = to;
    return h;
}

TweenHandle TweenSystem::scale(Transform* transform, glm::vec3 to, float duration) {
    if (!transform) return 0;
    const TweenHandle h = add(Kind::Scale, duration, transform);
    cold_.back().to3 = to;
    return h;
}

TweenHandle TweenSystem::move(Transform* transform, glm::vec3 to, float duration, bool local) {
    if (!transform) return 0;
    const TweenHandle h = add(local ? Kind::MoveLocal : Kind::Move, duration, transform);
    cold_.back().to3 = to;
    return h;
}

// The tween shares ownership of the path, so the caller may let go of it. A path without points is
// refused here, before anything is added.
TweenHandle TweenSystem::movePath(Transform* transform, std::shared_ptr<const BezierPath> path, float duration) {
    if (!transform || !path || path->points().empty()) return 0;
    const TweenHandle h = add(Kind::Path, duration, transform);
    cold_.back().path = std::move(path);
    return h;
}

// The wait is the tween's duration and the call is its completion, so kill, setDelay and
// setIgnoreTimeScale work on it as on other tweens. apply does nothing for this kind.
TweenHandle TweenSystem::delayedCall(float seconds, std::function<void()> call, const Object* target) {
    const TweenHandle h = add(Kind::Call, seconds, target);
    hot_.back().started = true;
    cold_.back().complete = std::move(call);
    return h;
}

// The index is good only until the next compact, so callers use it at once and keep the handle
// instead.
int TweenSystem::find(TweenHandle h) const {
    // Settings follow creation closely, so the newest tweens are searched first.
    if (h == 0 || inFloatLane(h)) return -1;
    for (size_t i = hot_.size(); i-- > 0;)
        if (hot_[i].handle == h) return hot_[i].dead ? -1 : int(i);
    return -1;
}

int TweenSystem::findFloat(TweenHandle h) const {
    if (!inFloatLane(h)) return -1;
    for (size_t i = floats_.size(); i-- > 0;)
        if (floats_.handle[i] == h) return (floats_.flags[i] & kDead) ? -1 : int(i);
    return -1;
}

bool TweenSystem::setEase(TweenHandle h, Ease ease) {
    // Each search returns -1 straight away for a handle of the other lane, so only one of the two
    // arrays is scanned.
    if (const int f = findFloat(h); f >= 0) {
        floats_.ease[size_t(f)] = ease;
        return true;
    }
    const int i = find(h);
    if (i >= 0) hot_[size_t(i)].ease = ease;
    return i >= 0;
}

bool TweenSystem::setDelay(TweenHandle h, float seconds) {
    if (const int f = findFloat(h); f >= 0) {
        floats_.delay[size_t(f)] = std::max(seconds, 0.0f);
        // The flag mirrors a delay above zero, which lets stepFloats spot a waiting tween from its
        // flags without reading the delay array.
        if (seconds > 0) floats_.flags[size_t(f)] |= kDelayed;
        else floats_.flags[size_t(f)] &= uint8_t(~kDelayed);
        return true;
    }
    const int i = find(h);
    if (i >= 0) hot_[size_t(i)].delay = std::max(seconds, 0.0f);
    return i >= 0;
}

bool TweenSystem::setLoops(TweenHandle h, int loops, LoopType type) {
    if (const int f = findFloat(h); f >= 0) {
        // Any negative count means endless and is stored as -1; 0 is raised to a single cycle.
        floats_.loops[size_t(f)] = loops < 0 ? -1 : std::max(loops, 1);
        if (type == LoopType::Yoyo) floats_.flags[size_t(f)] |= kYoyo;
        else floats_.flags[size_t(f)] &= uint8_t(~kYoyo);
        return true;
    }
    const int i = find(h);
    if (i < 0) return false;
    hot_[size_t(i)].loops = loops < 0 ? -1 : std::max(loops, 1);
    hot_[size_t(i)].loopType = type;
    return true;
}

bool TweenSystem::setId(TweenHandle h, std::string id) {
    if (const int f = findFloat(h); f >= 0) {
        floats_.id[size_t(f)] = std::move(id);
        return true;
    }
    const int i = find(h);
    if (i >= 0) cold_[size_t(i)].id = std::move(id);
    return i >= 0;
}

bool TweenSystem::setIgnoreTimeScale(TweenHandle h, bool ignore) {
    if (const int f = findFloat(h); f >= 0) {
        if (ignore) floats_.flags[size_t(f)] |= kIgnoreTimeScale;
        else floats_.flags[size_t(f)] &= uint8_t(~kIgnoreTimeScale);
        return true;
    }
    const int i = find(h);
    if (i >= 0) hot_[size_t(i)].ignoreTimeScale = ignore;
    return i >= 0;
}

bool TweenSystem::setOnComplete(TweenHandle h, std::function<void()> call) {
    if (const int f = findFloat(h); f >= 0) {
        floats_.complete[size_t(f)] = std::move(call);
        return true;
    }
    const int i = find(h);
    if (i < 0) return false;
    if (hot_[size_t(i)].kind == Kind::Call) {
        // A delayed call's completion is its call; a second one runs after it.
        auto first = std::move(cold_[size_t(i)].complete);
        cold_[size_t(i)].complete = [first = std::move(first), call = std::move(call)] {
            if (first) first();
            if (call) call();
        };
    } else {
        cold_[size_t(i)].complete = std::move(call);
    }
    return true;
}

bool TweenSystem::isActive(TweenHandle h) const { return find(h) >= 0 || findFloat(h) >= 0; }

float TweenSystem::elapsed(TweenHandle h) const {
    if (const int f = findFloat(h); f >= 0) return floats_.elapsed[size_t(f)];
    const int i = find(h);
    return i >= 0 ? hot_[size_t(i)].elapsed : 0.0f;
}

int TweenSystem::completedLoops(TweenHandle h) const {
    if (const int f = findFloat(h); f >= 0) return floats_.cycle[size_t(f)];
    const int i = find(h);
    return i >= 0 ? hot_[size_t(i)].cycle : 0;
}

size_t TweenSystem::activeCount() const {
    return size_t(std::count_if(hot_.begin(), hot_.end(), [](const Hot& h) { return !h.dead; })) +
           size_t(std::count_if(floats_.flags.begin(), floats_.flags.end(), [](uint8_t f) { return !(f & kDead); }));
}

// Reads the start value as late as possible, so a delayed tween sets off from wherever its target
// is by then. The target must still exist: stepOthers and killWhere check that before calling. The
// remaining kinds have nothing to read and are just marked started.
void TweenSystem::capture(size_t i) {
    Hot& h = hot_[i];
    Object* target = cold_[i].target.get();
    switch (h.kind) {
    case Kind::FadeGraphic: h.from = static_cast<Graphic*>(target)->color.a; break;
    case Kind::FadeSprite: h.from = static_cast<SpriteRenderer*>(target)->color().a; break;
    case Kind::Scale: cold_[i].from3 = static_cast<Transform*>(target)->localScale(); break;
    case Kind::Move: cold_[i].from3 = static_cast<Transform*>(target)->position(); break;
    case Kind::MoveLocal: cold_[i].from3 = static_cast<Transform*>(target)->localPosition(); break;
    default: break;
    }
    h.started = true;
}

void TweenSystem::apply(size_t i, float e) {
    Hot& h = hot_[i];
    if (h.kind == Kind::Call) return;
    Object* target = cold_[i].target.get();
    // e can pass 1 with OutBack, and the value then overshoots: from 0 to 10 at e = 1.1 gives 11.
    const float x = h.from + (h.to - h.from) * e;
    const glm::vec3 v = cold_[i].from3 + (cold_[i].to3 - cold_[i].from3) * e;
    switch (h.kind) {
    case Kind::Setter:
        if (cold_[i].setter) cold_[i].setter(x);
        break;
    case Kind::FadeGraphic: static_cast<Graphic*>(target)->color.a = x; break;
    case Kind::FadeSprite: {
        auto* r = static_cast<SpriteRenderer*>(target);
        glm::vec4 c = r->color();
        c.a = x;
        r->setColor(c);
        break;
    }
    case Kind::Scale: static_cast<Transform*>(target)->setLocalScale(v); break;
    case Kind::Move: static_cast<Transform*>(target)->setPosition(v); break;
    case Kind::MoveLocal: static_cast<Transform*>(target)->setLocalPosition(v); break;
    case Kind::Path: {
        const BezierPath& p = *cold_[i].path;
        static_cast<Transform*>(target)->setPosition(p.pointAtDistance(e * p.length()));
        break;
    }
    default: break;
    }
}

// The tween is marked dead before its completion runs, so isActive is already false for its handle
// inside the call. The entry itself stays in place until compact.
void TweenSystem::finish(size_t i, bool runComplete) {
    hot_[i].dead = true;
    holes_ = true;
    if (!runComplete || !cold_[i].complete) return;
    // Moved out: the call may add tweens, which can move the arrays.
    auto call = std::move(cold_[i].complete);
    call();
}

namespace {

// Moves a tween's clock on within its cycles; true when its last cycle has ended (the clock
// then stays at the cycle's end).
bool advanceCycles(float& elapsed, int& cycle, float length, int loops) {
    // Without a length there are no cycles to count, so the tween ends at once whatever its loop
    // count, endless included.
    if (length <= 0) return true;
    if (!(elapsed >= length)) return false;
    // Whole cycles passed, counted in doubles: a tiny length against a frame's step is
    // billions of cycles, which one at a time in floats would never end.
    const double passed = std::floor(double(elapsed) / double(length));
    // With 3 loops of 0.5 and a clock of 1.7 from cycle 0, passed is 3, so the tween ends in cycle
    // 2 with its clock at 0.5.
    if (loops > 0 && double(cycle) + passed >= double(loops)) {
        cycle = loops - 1;
        elapsed = length;
        return true;
    }
    // Endless loops keep counting up to a cap, the count's parity (the direction of a
    // back-and-forth cycle) kept.
    constexpr int64_t cap = int64_t(1) << 30;
    // A huge passed is replaced by the cap plus its parity before the cast, since it may not fit
    // an integer. The sum is worked out in 64 bits, and the next line folds it back below the
    // limit of int; the cap is even, so adding the low bit keeps the direction.
    int64_t next = int64_t(cycle) + (passed >= double(cap) ? cap + (int64_t(std::fmod(passed, 2.0)) & 1) : int64_t(passed));
    if (next > cap) next = cap + (next & 1);
    cycle = int(next);
    // Time beyond the cycle's end carries into the next one: a clock of 1.2 with a length of 0.5
    // passes 2 cycles and leaves 0.2.
    elapsed = float(std::fmod(double(elapsed), double(length)));
    if (!(elapsed < length)) elapsed = 0;  // rounding at the cycle's edge
    return false;
}

// Odd cycles of a back-and-forth tween run in reverse: 0.2 into a cycle of 0.5 is 0.4, which
// becomes 0.6 in cycle 1. A zero length counts as complete.
float progress(float elapsed, float length, int cycle, bool yoyo) {
    float p = length > 0 ? elapsed / length : 1.0f;
    if (yoyo && (cycle & 1)) p = 1.0f - p;
    return p;
}

}  // namespace

void TweenSystem::step(float scaled, float unscaled) {
    // A count rather than a flag, so that a step called from a callback leaves the clean-up to the
    // outermost one, whose loops still hold indices.
    ++stepping_;
    stepFloats(scaled, unscaled);
    stepOthers(scaled, unscaled);
    --stepping_;
    if (stepping_ == 0 && holes_) compact();
}

void TweenSystem::stepFloats(float scaled, float unscaled) {
    const size_t n = floats_.size();  // tweens made during this step start with the next one
    for (size_t i = 0; i < n; ++i) {
        const uint8_t flags = floats_.flags[i];
        const float dt = (flags & kIgnoreTimeScale) ? unscaled : scaled;
        const float elapsed = floats_.elapsed[i] + dt;
        const float length = floats_.duration[i];
        // A running tween inside its cycle: everything else (dead, delayed, a cycle ending)
        // takes the slow path, a few times per tween's life.
        if ((flags & (kDead | kDelayed)) || !(elapsed < length)) [[unlikely]] {
            if (!(flags & kDead)) stepFloatSlow(i, dt);
            continue;
        }
        floats_.elapsed[i] = elapsed;
        float p = elapsed / length;
        if ((flags & kYoyo) && (floats_.cycle[i] & 1)) p = 1.0f - p;
        const float from = floats_.from[i];
        *floats_.destination[i] = from + (floats_.to[i] - from) * evaluateEase(floats_.ease[i], p);
    }
}

bool TweenSystem::stepFloatSlow(size_t i, float dt) {
    FloatLane& f = floats_;
    if (f.flags[i] & kDelayed) {
        f.delay[i] -= dt;
        if (f.delay[i] > 0) return false;
        // Time left after the delay is played, not lost: a delay of 0.1 and a step of 0.3 leave
        // 0.2 for the tween.
        dt = -f.delay[i];
        f.delay[i] = 0;
        f.flags[i] &= uint8_t(~kDelayed);
    }
    float elapsed = f.elapsed[i] + dt;
    int cycle = f.cycle[i];
    const bool done = advanceCycles(elapsed, cycle, f.duration[i], f.loops[i]);
    f.elapsed[i] = elapsed;
    f.cycle[i] = cycle;
    // On the last cycle the clock sits at the cycle's end, so this write lands on the final value.
    // A back-and-forth tween with 2 loops ends in cycle 1 with p = 0, back at from.
    const float p = progress(elapsed, f.duration[i], cycle, f.flags[i] & kYoyo);
    *f.destination[i] = f.from[i] + (f.to[i] - f.from[i]) * evaluateEase(f.ease[i], p);
    if (done) {
        f.cycle[i] += 1;
        finishFloat(i, true);
    }
    return true;
}

void TweenSystem::stepOthers(float scaled, float unscaled) {
    // Fixed before the loop, so tweens added by callbacks wait for the next step.
    const size_t n = hot_.size();
    for (size_t i = 0; i < n; ++i) {
        Hot& h = hot_[i];
        if (h.dead) continue;
        // A tween whose target has gone is dropped without its completion. This comes before the
        // delay, so a waiting tween goes too, and capture and apply can rely on the target.
        if (h.hasTarget && !cold_[i].target.get()) {
            h.dead = holes_ = true;
            continue;
        }
        float dt = h.ignoreTimeScale ? unscaled : scaled;
        if (h.delay > 0) {
            h.delay -= dt;
            if (h.delay > 0) continue;
            dt = -h.delay;
            h.delay = 0;
        }
        if (!h.started) capture(i);
        float elapsed = h.elapsed + dt;
        int cycle = h.cycle;
        const bool done = advanceCycles(elapsed, cycle, h.duration, h.loops);
        // Stored before apply, so that a setter asking for elapsed or completedLoops sees this
        // step's values.
        h.elapsed = elapsed;
        h.cycle = cycle;
        apply(i, evaluateEase(h.ease, progress(elapsed, h.duration, cycle, h.loopType == LoopType::Yoyo)));
        if (done) {
            // Indexed afresh instead of through h, because a setter run by apply may add tweens
            // and move the array.
            hot_[i].cycle += 1;
            finish(i, true);
        }
    }
}

// The float lane's counterpart of finish, with the same order: dead first, then the completion is
// moved out and called, as it may add tweens and grow these arrays.
void TweenSystem::finishFloat(size_t i, bool runComplete) {
    floats_.flags[i] |= kDead;
    holes_ = true;
    if (!runComplete || !floats_.complete[i]) return;
    auto call = std::move(floats_.complete[i]);
    call();
}

void TweenSystem::applyAnimation() {
    const Time& t = world_.time();
    // Both times go in, and each tween picks one by its own ignore setting.
    step(float(t.deltaTime), float(t.unscaledDeltaTime));
}

// Marks every live tween that a matcher accepts and returns how many. An empty matcher skips its
// lane. With complete set, the tween first jumps to its end value and then runs its completion;
// otherwise the value stays where it was and no call is made.
int TweenSystem::killWhere(bool complete, const std::function<bool(size_t)>& match,
                           const std::function<bool(size_t)>& matchFloat) {
    int count = 0;
    for (size_t i = 0; i < floats_.size(); ++i) {
        if ((floats_.flags[i] & kDead) || !matchFloat || !matchFloat(i)) continue;
        ++count;
        if (complete) {
            // A back-and-forth cycle ends where it began.
            const float p = (floats_.flags[i] & kYoyo) && (floats_.cycle[i] & 1) ? 0.0f : 1.0f;
            *floats_.destination[i] = floats_.from[i] + (floats_.to[i] - floats_.from[i]) * evaluateEase(floats_.ease[i], p);
        }
        finishFloat(i, complete);
    }
    for (size_t i = 0; i < hot_.size(); ++i) {
        if (hot_[i].dead || !match || !match(i)) continue;
        ++count;
        if (complete) {
            Hot& h = hot_[i];
            // There is nothing left to write to, so the tween is counted and ended without its
            // completion.
            if (h.hasTarget && !cold_[i].target.get()) {
                finish(i, false);
                continue;
            }
            // A tween killed before its first step has no start value yet, and apply blends from
            // it.
            if (!h.started) capture(i);
            float p = 1.0f;
            if (h.loopType == LoopType::Yoyo && (h.cycle & 1)) p = 0.0f;
            apply(i, evaluateEase(h.ease, p));
        }
        finish(i, complete);
    }
    // When the kill comes from a callback inside step, removal waits, since the loops there still
    // use their indices.
    if (stepping_ == 0 && holes_) compact();
    return count;
}

int TweenSystem::kill(TweenHandle h, bool complete) {
    if (h == 0) return 0;
    // The handle tells which lane holds the tween, so the other is left out with an empty matcher.
    if (inFloatLane(h)) return killWhere(complete, nullptr, [&](size_t i) { return floats_.handle[i] == h; });
    return killWhere(complete, [&](size_t i) { return hot_[i].handle == h; }, nullptr);
}

int TweenSystem::killTarget(const Object* target, bool complete) {
    if (!target) return 0;
    // Float-lane tweens have no target, so only the records are searched.
    return killWhere(complete, [&](size_t i) { return hot_[i].hasTarget && cold_[i].target.get() == target; }, nullptr);
}

int TweenSystem::killId(std::string_view id, bool complete) {
    return killWhere(complete, [&](size_t i) { return cold_[i].id == id; },
                     [&](size_t i) { return floats_.id[i] == id; });
}

// Ends tweens where they stand: no jump to an end value and no completion. Called during a step,
// the marks also stop tweens not yet reached, because both loops test for them.
void TweenSystem::killAll() {
    for (auto& h : hot_) h.dead = true;
    for (auto& f : floats_.flags) f |= kDead;
    holes_ = true;
    if (stepping_ == 0) compact();
}

// Closes the gaps in both lanes and keeps the order of the live tweens. r reads and w is the next
// slot to fill: with index 1 of 4 dead, 2 moves to 1, 3 moves to 2, and the size becomes 3.
void TweenSystem::compact() {
    size_t w = 0;
    for (size_t r = 0; r < hot_.size(); ++r) {
        if (hot_[r].dead) continue;
        // Until the first gap the two are equal, and moving an entry onto itself could lose its
        // strings and calls.
        if (w != r) {
            hot_[w] = hot_[r];
            cold_[w] = std::move(cold_[r]);
        }
        ++w;
    }
    hot_.resize(w);
    cold_.resize(w);

    FloatLane& f = floats_;
    w = 0;
    for (size_t r = 0; r < f.size(); ++r) {
        if (f.flags[r] & kDead) continue;
        if (w != r) {
            f.handle[w] = f.handle[r];
            f.elapsed[w] = f.elapsed[r];
            f.duration[w] = f.duration[r];
            f.from[w] = f.from[r];
            f.to[w] = f.to[r];
            f.delay[w] = f.delay[r];
            f.cycle[w] = f.cycle[r];
            f.loops[w] = f.loops[r];
            f.ease[w] = f.ease[r];
            f.flags[w] = f.flags[r];
            f.destination[w] = f.destination[r];
            f.id[w] = std::move(f.id[r]);
            f.complete[w] = std::move(f.complete[r]);
        }
        ++w;
    }
    // A field added to the lane must be copied above and shrunk here, or its array falls out of
    // step with the others.
    auto shrink = [w](auto& v) { v.resize(w); };
    shrink(f.handle), shrink(f.elapsed), shrink(f.duration), shrink(f.from), shrink(f.to), shrink(f.delay);
    shrink(f.cycle), shrink(f.loops), shrink(f.ease), shrink(f.flags), shrink(f.destination), shrink(f.id);
    shrink(f.complete);
    holes_ = false;
}

}  // namespace engine
