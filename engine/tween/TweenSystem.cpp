// Tween stepping: delays, cycles with restart or back-and-forth loops, eases, and completion.
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"

namespace engine {

TweenSystem::TweenSystem(World& world) : world_(world) {}
TweenSystem::~TweenSystem() = default;

TweenHandle TweenSystem::add(Kind kind, float duration, const Object* target) {
    Hot h;
    h.handle = next_++;
    h.kind = kind;
    h.duration = std::max(duration, 0.0f);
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
    hot_.back().started = true;
    cold_.back().setter = std::move(setter);
    return h;
}

TweenHandle TweenSystem::valueInto(float* destination, float from, float to, float duration) {
    const TweenHandle h = add(Kind::FloatInto, duration, nullptr);
    hot_.back().from = from;
    hot_.back().to = to;
    hot_.back().started = true;
    hot_.back().destination = destination;
    return h;
}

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

TweenHandle TweenSystem::movePath(Transform* transform, std::shared_ptr<const BezierPath> path, float duration) {
    if (!transform || !path || path->points().empty()) return 0;
    const TweenHandle h = add(Kind::Path, duration, transform);
    cold_.back().path = std::move(path);
    return h;
}

TweenHandle TweenSystem::delayedCall(float seconds, std::function<void()> call, const Object* target) {
    const TweenHandle h = add(Kind::Call, seconds, target);
    hot_.back().started = true;
    cold_.back().complete = std::move(call);
    return h;
}

int TweenSystem::find(TweenHandle h) const {
    // Settings follow creation closely, so the newest tweens are searched first.
    for (size_t i = hot_.size(); i-- > 0;)
        if (hot_[i].handle == h) return hot_[i].dead ? -1 : int(i);
    return -1;
}

bool TweenSystem::setEase(TweenHandle h, Ease ease) {
    const int i = find(h);
    if (i >= 0) hot_[size_t(i)].ease = ease;
    return i >= 0;
}

bool TweenSystem::setDelay(TweenHandle h, float seconds) {
    const int i = find(h);
    if (i >= 0) hot_[size_t(i)].delay = std::max(seconds, 0.0f);
    return i >= 0;
}

bool TweenSystem::setLoops(TweenHandle h, int loops, LoopType type) {
    const int i = find(h);
    if (i < 0) return false;
    hot_[size_t(i)].loops = loops < 0 ? -1 : std::max(loops, 1);
    hot_[size_t(i)].loopType = type;
    return true;
}

bool TweenSystem::setId(TweenHandle h, std::string id) {
    const int i = find(h);
    if (i >= 0) cold_[size_t(i)].id = std::move(id);
    return i >= 0;
}

bool TweenSystem::setIgnoreTimeScale(TweenHandle h, bool ignore) {
    const int i = find(h);
    if (i >= 0) hot_[size_t(i)].ignoreTimeScale = ignore;
    return i >= 0;
}

bool TweenSystem::setOnComplete(TweenHandle h, std::function<void()> call) {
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

bool TweenSystem::isActive(TweenHandle h) const { return find(h) >= 0; }

float TweenSystem::elapsed(TweenHandle h) const {
    const int i = find(h);
    return i >= 0 ? hot_[size_t(i)].elapsed : 0.0f;
}

int TweenSystem::completedLoops(TweenHandle h) const {
    const int i = find(h);
    return i >= 0 ? hot_[size_t(i)].cycle : 0;
}

size_t TweenSystem::activeCount() const {
    return size_t(std::count_if(hot_.begin(), hot_.end(), [](const Hot& h) { return !h.dead; }));
}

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
    switch (h.kind) {
    case Kind::FloatInto: *h.destination = h.from + (h.to - h.from) * e; return;
    case Kind::Call: return;
    default: break;
    }
    Object* target = cold_[i].target.get();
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

void TweenSystem::finish(size_t i, bool runComplete) {
    hot_[i].dead = true;
    holes_ = true;
    if (!runComplete || !cold_[i].complete) return;
    // Moved out: the call may add tweens, which can move the arrays.
    auto call = std::move(cold_[i].complete);
    call();
}

void TweenSystem::step(float scaled, float unscaled) {
    ++stepping_;
    const size_t n = hot_.size();  // tweens made during this step start with the next one
    for (size_t i = 0; i < n; ++i) {
        Hot& h = hot_[i];
        if (h.dead) continue;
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
        // Locals, so the write through a float pointer below does not force reloads.
        float elapsed = h.elapsed + dt;
        int cycle = h.cycle;
        const float length = h.duration;
        bool done = false;
        if (length <= 0) {
            done = true;
        } else {
            while (elapsed >= length) {
                if (h.loops > 0 && cycle + 1 >= h.loops) {
                    elapsed = length;
                    done = true;
                    break;
                }
                elapsed -= length;
                ++cycle;
            }
        }
        h.elapsed = elapsed;
        h.cycle = cycle;
        float p = length > 0 ? elapsed / length : 1.0f;
        if (h.loopType == LoopType::Yoyo && (cycle & 1)) p = 1.0f - p;
        const float e = evaluateEase(h.ease, p);
        if (h.kind == Kind::FloatInto) {
            const float v = h.from + (h.to - h.from) * e;
            *h.destination = v;
        } else {
            apply(i, e);
        }
        if (done) {
            hot_[i].cycle += 1;
            finish(i, true);
        }
    }
    --stepping_;
    if (stepping_ == 0 && holes_) compact();
}

void TweenSystem::applyAnimation() {
    const Time& t = world_.time();
    step(float(t.deltaTime), float(t.unscaledDeltaTime));
}

int TweenSystem::killWhere(bool complete, const std::function<bool(size_t)>& match) {
    int count = 0;
    for (size_t i = 0; i < hot_.size(); ++i) {
        if (hot_[i].dead || !match(i)) continue;
        ++count;
        if (complete) {
            Hot& h = hot_[i];
            if (h.hasTarget && !cold_[i].target.get()) {
                finish(i, false);
                continue;
            }
            if (!h.started) capture(i);
            float p = 1.0f;
            // A back-and-forth cycle ends where it began.
            if (h.loopType == LoopType::Yoyo && (h.cycle & 1)) p = 0.0f;
            apply(i, evaluateEase(h.ease, p));
        }
        finish(i, complete);
    }
    if (stepping_ == 0 && holes_) compact();
    return count;
}

int TweenSystem::kill(TweenHandle h, bool complete) {
    return killWhere(complete, [&](size_t i) { return hot_[i].handle == h; });
}

int TweenSystem::killTarget(const Object* target, bool complete) {
    if (!target) return 0;
    return killWhere(complete, [&](size_t i) { return hot_[i].hasTarget && cold_[i].target.get() == target; });
}

int TweenSystem::killId(std::string_view id, bool complete) {
    return killWhere(complete, [&](size_t i) { return cold_[i].id == id; });
}

void TweenSystem::killAll() {
    for (auto& h : hot_) h.dead = true;
    holes_ = true;
    if (stepping_ == 0) compact();
}

void TweenSystem::compact() {
    size_t w = 0;
    for (size_t r = 0; r < hot_.size(); ++r) {
        if (hot_[r].dead) continue;
        if (w != r) {
            hot_[w] = hot_[r];
            cold_[w] = std::move(cold_[r]);
        }
        ++w;
    }
    hot_.resize(w);
    cold_.resize(w);
    holes_ = false;
}

}  // namespace engine
