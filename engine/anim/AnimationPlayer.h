// The clip player: plays one clip at a time on its object, fires the clip's events as
// Component::onAnimationEvent on the object's components and writes curve values into
// registered fields. Players advance in the frame's animated-values phase.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Listener.h"
#include "engine/core/World.h"

namespace engine {

class AnimationPlayer : public Component {
    SLOT_CLASS(AnimationPlayer)
public:
    bool playAutomatically = true;  // the first clip starts when the player is first enabled
    float speed = 1.0f;
    // A clip set from a template (or a script): joins the clip list when the player is enabled,
    // first, so it is the one played automatically.
    std::shared_ptr<AnimationClip> defaultClip;

    void addClip(std::shared_ptr<AnimationClip> clip);
    AnimationClip* clip(std::string_view name) const;
    const std::vector<std::shared_ptr<AnimationClip>>& clips() const { return clips_; }

    // Starts `name` (empty: the first clip) from its beginning; false when there is no such clip.
    bool play(std::string_view name = {});
    void stop();
    bool isPlaying() const { return playing_; }
    AnimationClip* current() const { return current_.get(); }
    float time() const { return time_; }

    // Listeners hear each event after the object's components (the same listener once).
    void addEventListener(Listener<AnimationEvent> listener);
    void removeEventListener(const Listener<AnimationEvent>& listener);

    // Moves playback on by `seconds` of clip time: events passed fire in time order, then
    // curves are applied. Called by the animation system; tests may call it directly.
    void advance(float seconds);

    void onEnabled() override;
    void onDisabled() override;

private:
    void fireEvents(float from, float to, bool includeFrom);
    void applyCurves();
    // Finds each curve's component and field once per play; a curve naming a field its class
    // does not have is logged (clip, component, field) and left out.
    void bind();
    void takeTemplateClip();

    struct Binding {
        Ref<Component> target;
        const FieldInfo* field = nullptr;
        size_t curve = 0;  // index in the clip's curves, which code may still append to
        int part = -1;  // a named part of the field, or the whole field
    };
    std::vector<Binding> bindings_;
    std::vector<Ref<Component>> written_;  // the distinct components the bindings write

    std::vector<std::shared_ptr<AnimationClip>> clips_;
    std::shared_ptr<AnimationClip> current_;
    std::vector<Listener<AnimationEvent>> eventListeners_;
    float time_ = 0;
    bool playing_ = false;
    bool atStart_ = false;  // events at the start time have not fired yet
    bool autoPlayed_ = false;
};

class AnimationSystem : public System {
public:
    explicit AnimationSystem(World& world) : world_(&world) {}
    void add(AnimationPlayer* player);
    void remove(AnimationPlayer* player);
    void applyAnimation() override;

private:
    World* world_;
    std::vector<AnimationPlayer*> players_;  // removal during the walk leaves a hole
    bool walking_ = false;
};

}  // namespace engine
