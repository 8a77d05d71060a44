// A posed instance of skeleton data (bone locals and world transforms, slot colours and
// attachments), the animation state that poses it from tracks, and CPU mesh building.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Skeleton {
public:
    struct Bone {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
        glm::mat3 world{1.0f};  // 2D affine: column 2 holds the translation
        glm::vec2 worldPosition() const { return {world[2][0], world[2][1]}; }
    };
    struct Slot {
        glm::vec4 color{1.0f};
        int attachment = -1;  // index in the slot data's attachments
    };

    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    const SkeletonData& data() const { return *data_; }
    std::vector<Bone> bones;
    std::vector<Slot> slots;

    void setToSetupPose();
    // Poses from `animation` at `time` (looped into its duration when `loop`), keyed values
    // relative to the setup pose: rotation and translation added, scale multiplied.
    void apply(const AnimationData& animation, float time, bool loop);
    void updateWorldTransforms();
    // One quad per slot with an attachment, in draw order; `quadPages` gets each quad's page
    // and `quadSlots` its slot.
    void buildMesh(Mesh& mesh, std::vector<int>* quadPages = nullptr, std::vector<int>* quadSlots = nullptr) const;

private:
    std::shared_ptr<const SkeletonData> data_;
};

class AnimationState {
public:
    struct TrackEntry {
        const AnimationData* animation = nullptr;
        bool loop = false;
        float trackTime = 0;
        float timeScale = 1;
        float delay = 0;  // queued entries: seconds after the previous one ends
        bool completeFired = false;
    };
    // Track numbers run 0 .. maxTracks - 1; a higher one is refused like an unknown animation.
    static constexpr int maxTracks = 1024;
    // Loops one step reports at most: a step across more (a huge delta or a track time set far
    // ahead) reports the last ones only, so the notices of a step stay bounded.
    static constexpr int64_t maxLoopsPerStep = 64;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data)
        : data_(std::move(data)), alive_(std::make_shared<char>()) {}

    // Null when there is no such animation or the track is out of range.
    TrackEntry* setAnimation(int track, std::string_view name, bool loop);
    TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay);
    TrackEntry* current(int track);
    void clearTrack(int track);
    float timeScale = 1;

    // Completion: once per loop (or once at the end). Events: each time their key passes.
    // Both are called after the step has moved every track, so they may change tracks, or
    // destroy the state's owner, freely.
    std::function<void(int track, const TrackEntry&)> onComplete;
    std::function<void(int track, const TrackEntry&, const std::string& event)> onEvent;

    // step() then dispatch(). A delta that is not finite moves nothing.
    void update(float dt);
    // Moves the tracks by `dt` seconds and queues the notices of what passed.
    void step(float dt);
    // Calls the queued notices in order; false when a callback destroyed this state (the caller
    // must then not touch it, or what owns it, again).
    bool dispatch();
    void apply(Skeleton& skeleton) const;

private:
    struct Track {
        TrackEntry entry;
        std::vector<TrackEntry> queue;
        bool active = false;
    };
    struct Notice {
        int track;
        TrackEntry entry;
        const std::string* event;  // null for a completion
    };
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    std::vector<Notice> pending_;
    std::shared_ptr<char> alive_;  // expires with the state: dispatch() watches it
};

}  // namespace engine
