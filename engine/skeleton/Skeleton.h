// A posed instance of skeleton data (bone locals and world transforms, slot colours and
// attachments), the animation state that poses it from tracks, and CPU mesh building.
#pragma once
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
    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

    // False when there is no such animation.
    TrackEntry* setAnimation(int track, std::string_view name, bool loop);
    TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay);
    TrackEntry* current(int track);
    void clearTrack(int track);
    float timeScale = 1;

    // Completion: once per loop (or once at the end). Events: each time their key passes.
    std::function<void(int track, const TrackEntry&)> onComplete;
    std::function<void(int track, const TrackEntry&, const std::string& event)> onEvent;

    void update(float dt);
    void apply(Skeleton& skeleton) const;

private:
    struct Track {
        TrackEntry entry;
        std::vector<TrackEntry> queue;
        bool active = false;
    };
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
};

}  // namespace engine
