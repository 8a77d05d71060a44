// Clip playback: event windows across wraps, and curve values through the class registry.
#include "engine/anim/AnimationPlayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

const ClassInfo& AnimationPlayer::staticClass() {
    static const ClassInfo& c = ClassBuilder<AnimationPlayer>("AnimationPlayer")
                                    .field("playAutomatically", &AnimationPlayer::playAutomatically)
                                    .field("speed", &AnimationPlayer::speed)
                                    .done();
    return c;
}

void AnimationPlayer::addClip(std::shared_ptr<AnimationClip> clip) {
    if (clip) clips_.push_back(std::move(clip));
}

AnimationClip* AnimationPlayer::clip(std::string_view name) const {
    for (auto& c : clips_)
        if (c->name() == name) return c.get();
    return nullptr;
}

bool AnimationPlayer::play(std::string_view name) {
    std::shared_ptr<AnimationClip> found;
    for (auto& c : clips_)
        if (name.empty() || c->name() == name) { found = c; break; }
    if (!found) {
        Log::warning("engine: animation clip '" + std::string(name) + "' not found on '" +
                     (sceneObject() ? sceneObject()->name() : std::string()) + "'");
        return false;
    }
    current_ = std::move(found);
    time_ = 0;
    playing_ = true;
    atStart_ = true;
    return true;
}

void AnimationPlayer::stop() { playing_ = false; }

void AnimationPlayer::onEnabled() {
    world()->ownedSystem<AnimationSystem>().add(this);
    if (playAutomatically && !autoPlayed_ && !clips_.empty()) {
        autoPlayed_ = true;
        play();
    }
}

void AnimationPlayer::onDisabled() { world()->ownedSystem<AnimationSystem>().remove(this); }

void AnimationPlayer::fireEvents(float from, float to, bool includeFrom) {
    // Copied: a handler may change the clip list or stop this player.
    auto clip = current_;
    Ref<AnimationPlayer> self(this);
    for (const AnimationEvent& e : clip->events) {
        if (e.time > to) break;
        if (e.time < from || (e.time == from && !includeFrom)) continue;
        SceneObject* obj = sceneObject();
        if (!self || !isAlive(obj)) return;
        std::vector<Ref<Component>> snapshot(obj->components().begin(), obj->components().end());
        for (auto& r : snapshot)
            if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->onAnimationEvent(e.functionName, e.stringParameter);
        for (const auto& l : std::vector<Listener<AnimationEvent>>(eventListeners_)) {
            if (!self) return;
            l(e);
        }
    }
}

void AnimationPlayer::addEventListener(Listener<AnimationEvent> listener) {
    if (std::find(eventListeners_.begin(), eventListeners_.end(), listener) == eventListeners_.end())
        eventListeners_.push_back(std::move(listener));
}

void AnimationPlayer::removeEventListener(const Listener<AnimationEvent>& listener) { std::erase(eventListeners_, listener); }

void AnimationPlayer::advance(float seconds) {
    if (!playing_ || !current_ || destroyed()) return;
    Ref<AnimationPlayer> self(this);
    auto clip = current_;
    const float length = clip->length;
    float from = time_;
    float to = time_ + std::max(0.0f, seconds);
    bool include = atStart_;
    atStart_ = false;

    if (clip->wrapMode == WrapMode::Loop && length > 0) {
        // A long step may wrap several times; each pass fires its events once.
        for (int wraps = 0; to >= length && wraps < 1000; ++wraps) {
            fireEvents(from, length, include);
            if (!self || current_ != clip || !playing_) return;
            to -= length;
            from = 0;
            include = true;
        }
        to = std::min(to, length);
        fireEvents(from, to, include);
        if (!self || current_ != clip) return;
        time_ = to;
    } else {
        const bool ended = to >= length;
        to = std::min(to, length);
        // Once the end is reached a clamped clip stays there without firing again.
        if (from < length || include) fireEvents(from, to, include);
        if (!self || current_ != clip) return;
        time_ = to;
        if (ended && clip->wrapMode == WrapMode::Once) playing_ = false;
    }
    applyCurves();
}

void AnimationPlayer::applyCurves() {
    SceneObject* root = sceneObject();
    if (!current_ || !isAlive(root)) return;
    for (const AnimatedField& f : current_->curves) {
        SceneObject* target = f.path.empty() ? root : root->find(f.path);
        if (!target) continue;
        for (Component* c : target->components()) {
            const ClassInfo* info = c->classInfo();
            if (!info || c->destroyed() || info->fullName() != f.type) continue;
            // "field.part" drives one named part; a field whose own name has a dot wins.
            std::string_view field = f.field;
            std::string_view part;
            const FieldInfo* fi = info->findField(field);
            if (!fi) {
                const size_t dot = field.rfind('.');
                if (dot == std::string_view::npos) break;
                part = field.substr(dot + 1);
                fi = info->findField(field.substr(0, dot));
                if (!fi) break;
            }
            Value value;
            if (!f.values.empty()) {
                value = f.values.evaluate(time_);
            } else {
                const float v = f.curve.evaluate(time_);
                if (!part.empty()) {
                    value = fi->get(*c);
                    if (!valueSetPart(value, valuePartIndex(valueType(value), part), v)) break;
                } else if (fi->type == ValueType::Bool) {
                    value = v != 0.0f;
                } else {
                    value = static_cast<double>(v);
                }
            }
            fi->set(*c, value);
            break;
        }
    }
}

void AnimationSystem::add(AnimationPlayer* player) {
    if (std::find(players_.begin(), players_.end(), player) == players_.end()) players_.push_back(player);
}

void AnimationSystem::remove(AnimationPlayer* player) {
    auto it = std::find(players_.begin(), players_.end(), player);
    if (it == players_.end()) return;
    if (walking_) *it = nullptr;
    else players_.erase(it);
}

void AnimationSystem::applyAnimation() {
    const float dt = static_cast<float>(world_->time().deltaTime);
    walking_ = true;
    const size_t n = players_.size();
    for (size_t i = 0; i < n; ++i)
        if (AnimationPlayer* p = players_[i]) p->advance(dt * p->speed);
    walking_ = false;
    std::erase(players_, nullptr);
}

}  // namespace engine
