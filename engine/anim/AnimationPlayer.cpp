// Clip playback: event windows across wraps, and curve values through the class registry.
#include "engine/anim/AnimationPlayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Plays one clip at a time: play() picks a clip, bind() resolves its curves to live components and
// registered fields, and advance() fires the events passed and then writes the curve values. The
// system calls advance() once per walk for the players that added themselves when enabled. Event
// handlers run in the middle of advance() and may switch clips or destroy the player, so the code
// checks again after firing before it touches time_ or the bindings. Without a current clip
// advance() does nothing, so play() has to come first.
const ClassInfo& AnimationPlayer::staticClass() {
    static const ClassInfo& c = ClassBuilder<AnimationPlayer>("AnimationPlayer")
                                    .field("playAutomatically", &AnimationPlayer::playAutomatically)
                                    .field("speed", &AnimationPlayer::speed)
                                    .field("clip", &AnimationPlayer::defaultClip)
                                    .done();
    return c;
}
SLOT_REGISTER(AnimationPlayer);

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
    // The first match wins, so of two clips with the same name the earlier one plays; an empty
    // name matches at once.
    for (auto& c : clips_)
        if (name.empty() || c->name() == name) { found = c; break; }
    // A failed lookup returns before any state changes, so a clip already playing goes on.
    if (!found) {
        Log::warning("engine: animation clip '" + std::string(name) + "' not found on '" +
                     (sceneObject() ? sceneObject()->name() : std::string()) + "'");
        return false;
    }
    current_ = std::move(found);
    bind();
    // No event fires and no field is written here; atStart_ makes the first advance() include
    // events at time 0.
    time_ = 0;
    playing_ = true;
    atStart_ = true;
    return true;
}

void AnimationPlayer::stop() { playing_ = false; }

void AnimationPlayer::takeTemplateClip() {
    // On a second enable the clip is already listed and must not go in twice.
    if (!defaultClip || std::find(clips_.begin(), clips_.end(), defaultClip) != clips_.end()) return;
    clips_.insert(clips_.begin(), defaultClip);
}

void AnimationPlayer::onEnabled() {
    takeTemplateClip();
    world()->ownedSystem<AnimationSystem>().add(this);
    // autoPlayed_ is set only when there is a clip to start: re-enabling does not restart
    // playback, yet a player first enabled with an empty list can still start on a later enable.
    if (playAutomatically && !autoPlayed_ && !clips_.empty()) {
        autoPlayed_ = true;
        play();
    }
}

void AnimationPlayer::onDisabled() { world()->ownedSystem<AnimationSystem>().remove(this); }

// The window is (from, to], or [from, to] with includeFrom, so two windows meeting at a time fire
// an event there once.
void AnimationPlayer::fireEvents(float from, float to, bool includeFrom) {
    // Copied: a handler may change the clip list or stop this player.
    auto clip = current_;
    Ref<AnimationPlayer> self(this);
    for (const AnimationEvent& e : clip->events) {
        // Stopping here relies on the events being sorted by time.
        if (e.time > to) break;
        if (e.time < from || (e.time == from && !includeFrom)) continue;
        SceneObject* obj = sceneObject();
        if (!self || !isAlive(obj)) return;
        // Handlers may add or remove components, so the loop walks a copy and checks each
        // reference for null.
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
            // With length 1, time_ 0.9 and a step of 0.25, `to` is 1.15: this fires (0.9, 1], `to`
            // drops to about 0.15, and the last call below fires from 0 to there, time 0 included.
            fireEvents(from, length, include);
            if (!self || current_ != clip || !playing_) return;
            to -= length;
            from = 0;
            include = true;
        }
        to = std::min(to, length);
        fireEvents(from, to, include);
        // A handler that played another clip has already reset time_ and the bindings; going on
        // would overwrite the new clip's start.
        if (!self || current_ != clip) return;
        time_ = to;
    } else {
        // Tested before `to` is clamped to the length. A clip of length 0 ends on its first step,
        // but `include` still lets its events at time 0 fire.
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

void AnimationPlayer::bind() {
    bindings_.clear();
    written_.clear();
    SceneObject* root = sceneObject();
    if (!current_ || !isAlive(root)) return;
    // "field.part" drives one named part; a field whose own name has a dot wins.
    auto resolve = [](const ClassInfo& info, const std::string& name, int& part) -> const FieldInfo* {
        part = -1;
        if (const FieldInfo* fi = info.findField(name)) return fi;
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos) return nullptr;
        const FieldInfo* fi = info.findField(std::string_view(name).substr(0, dot));
        // A negative part index rejects the whole name, so bind() reports it like an unknown
        // field.
        part = fi ? valuePartIndex(fi->type, std::string_view(name).substr(dot + 1)) : -1;
        return part >= 0 ? fi : nullptr;
    };
    for (size_t i = 0; i < current_->curves.size(); ++i) {
        const AnimatedField& f = current_->curves[i];
        SceneObject* target = f.path.empty() ? root : root->find(f.path);
        Component* found = nullptr;
        if (target)
            for (Component* c : target->components())
                if (!c->destroyed() && c->classInfo() && c->classInfo()->fullName() == f.type) {
                    found = c;
                    break;
                }
        // A class registers when first used, so the component itself may be the first to know it.
        const ClassInfo* info = found ? found->classInfo() : ClassRegistry::global().find(f.type);
        int part = -1;
        const FieldInfo* fi = info ? resolve(*info, f.field, part) : nullptr;
        if (info && !fi)
            Log::error("engine: animation clip '" + current_->name() + "': component '" + f.type + "' has no field '" +
                       f.field + "'");
        // A missing object or component is passed over without a log of its own; only a known
        // class lacking the field is an error.
        if (!found || !fi) continue;
        bindings_.push_back({Ref<Component>(found), fi, i, part});
        if (std::none_of(written_.begin(), written_.end(), [found](const Ref<Component>& w) { return w.get() == found; }))
            written_.emplace_back(found);
    }
}

void AnimationPlayer::applyCurves() {
    if (!current_ || !isAlive(sceneObject())) return;
    for (const Binding& b : bindings_) {
        Component* c = b.target.get();
        if (!c) continue;
        // The curve list is public and may have changed since bind(), so the stored index is
        // checked each time.
        if (b.curve >= current_->curves.size()) continue;
        const AnimatedField& f = current_->curves[b.curve];
        Value value;
        if (!f.values.empty()) {
            value = f.values.evaluate(time_);
        } else {
            const float v = f.curve.evaluate(time_);
            if (b.part >= 0) {
                // Reads the whole field first so the other parts survive: a curve on ".x" followed
                // by one on ".y" leaves both changes in place.
                value = b.field->get(*c);
                if (!valueSetPart(value, b.part, v)) continue;
            } else if (b.field->type == ValueType::Bool) {
                value = v != 0.0f;
            } else {
                value = static_cast<double>(v);
            }
        }
        b.field->set(*c, value);
    }
    // Reported after all the writes, once per component however many of its fields are driven.
    if (World* w = world())
        for (auto& r : written_)
            if (Component* c = r.get()) w->noteAnimated(c);
}

void AnimationSystem::add(AnimationPlayer* player) {
    if (std::find(players_.begin(), players_.end(), player) == players_.end()) players_.push_back(player);
}

void AnimationSystem::remove(AnimationPlayer* player) {
    auto it = std::find(players_.begin(), players_.end(), player);
    if (it == players_.end()) return;
    // Erasing during the walk would shift later players under the loop's index and skip one; the
    // hole is swept out when the walk ends.
    if (walking_) *it = nullptr;
    else players_.erase(it);
}

void AnimationSystem::applyAnimation() {
    const float dt = static_cast<float>(world_->time().deltaTime);
    walking_ = true;
    // Players added during the walk lie past n and wait for the next one; indexing also survives
    // the vector growing.
    const size_t n = players_.size();
    for (size_t i = 0; i < n; ++i)
        if (AnimationPlayer* p = players_[i]) p->advance(dt * p->speed);
    walking_ = false;
    std::erase(players_, nullptr);
}

}  // namespace engine
